/*
 * Describes the whole library as one constant object whose spans point to the tables above it, and
 * offers lookups that work on any such description. The parts are tied together by name: a value
 * type gives the name of an enumeration, and that name finds its constants.
 */
#include "automation/type_library.h"

#include <array>

#include "base/runtime_error.h"

namespace tavrix::typelib {

namespace {

using enum ValueType;
using enum MemberKind;

// The true marks the argument as passed by reference, so a handler gets a variable it can change.
constexpr Parameter kErrNum[] = {{"ErrNum", Int16, true}};

constexpr auto kEvents = std::to_array<Member>({
    {.name = "Error", .kind = Method, .id = 1, .parameters = kErrNum},
});

constexpr std::array<TypeInfo, 6> kTypeInfos{{
    {"_Tavrix", TypeKind::DualInterface, "78BFAFFF-7949-492B-B6D5-B1E2451CAA10", {1, 0},
     FlagHidden | FlagDual | FlagNonExtensible | FlagOleAutomation | FlagDispatchable},
    {"Tavrix", TypeKind::CoClass, "A862D5D4-E129-46DD-92FE-CFF70CA42821", {1, 0}, FlagControl},
    {"__Tavrix", TypeKind::EventInterface, "E38D2537-A39A-4F1D-B68E-61D86F55D986", {1, 0},
     FlagHidden | FlagNonExtensible | FlagDispatchable},
    {"propMode", TypeKind::Enumeration, "D8A1BED0-8C12-4E34-815D-A86A5C917EAF", {1, 0}, 0},
    {"propEmphasis", TypeKind::Enumeration, "ABA36AEE-991A-42C0-945F-8E75E4A7D75D", {1, 0}, 0},
    {"propHaveTag", TypeKind::Enumeration, "17C188D6-53E5-40E1-B17D-B0A48081F381", {1, 0}, 0},
}};

constexpr EnumConstant kModes[] = {
    {"modeStereo", 0, "modeStereo"},
    {"modeJointStereo", 1, "modeJointStereo"},
    {"modeDualChannel", 2, "modeDualChannel"},
    {"modeMono", 3, "modeMono"},
};
constexpr EnumConstant kEmphases[] = {
    {"emphasisNone", 0, "emphasisNone"},
    {"emphasis5015ms", 1, "emphasis5015ms"},
    {"emphasisCCITTj17", 2, "emphasisCCITTj17"},
};
// The values combine as bits: 1 for ID3v1 and 2 for ID3v2 add up to 3 for both.
constexpr EnumConstant kHaveTags[] = {
    {"tagNone", 0, "tagNone"},
    {"tagID3v1", 1, "tagID3v1"},
    {"tagID3v2", 2, "tagID3v2"},
    {"tagID3Both", 3, "tagID3Both"},
};

constexpr std::array<Enumeration, 3> kEnumerations{{
    {"propMode", kModes},
    {"propEmphasis", kEmphases},
    {"propHaveTag", kHaveTags},
}};

// The last pair names the default interface and the event interface, and must repeat the names in
// kTypeInfos.
constexpr TypeLibrary kLibrary{
    {"KoratelTavrix3", "CCE21303-6BC5-4AD3-9FA2-CB6AFE36197E", {2, 0}, 0x409,
     "Koratel Tavrix 3.0 beta 2", FlagControl,
     {"stdole", "stdole2.tlb", "00020430-0000-0000-C000-000000000046", {2, 0}}},
    kTypeInfos,
    kMembers,
    kEvents,
    kEnumerations,
    {"_Tavrix", "__Tavrix"},
};

}  // namespace

const TypeLibrary& tavrixTypeLibrary() { return kLibrary; }

// Returns the first type info of the kind, so asking for Enumeration gives propMode. It returns a
// reference and therefore raises an error when there is none.
const TypeInfo& typeInfo(const TypeLibrary& library, TypeKind kind) {
    for (const TypeInfo& info : library.typeInfos)
        if (info.kind == kind) return info;
    raise(err::SubscriptOutOfRange);
}

const Enumeration* enumeration(const TypeLibrary& library, std::string_view name) {
    for (const Enumeration& e : library.enumerations)
        if (e.name == name) return &e;
    return nullptr;
}

// Types that are not enumerations give an empty name.
std::string_view enumerationName(ValueType type) {
    switch (type) {
        case Mode: return "propMode";
        case Emphasis: return "propEmphasis";
        case HaveTag: return "propHaveTag";
        default: return {};
    }
}

}  // namespace tavrix::typelib
