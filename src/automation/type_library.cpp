#include "automation/type_library.h"

#include <array>

#include "automation/runtime_error.h"

namespace tavrix::typelib {

namespace {

using enum ValueType;
using enum MemberKind;

constexpr Parameter kText[] = {{"Text", String, true}};
constexpr Parameter kFrameNumber[] = {{"FrameNumber", Integer, true}};
constexpr Parameter kErrNum[] = {{"ErrNum", Integer, true}};

// The one argument of a property put.
constexpr Parameter kNewString[] = {{"newValue", String, false}};
constexpr Parameter kNewInteger[] = {{"newValue", Integer, false}};
constexpr Parameter kNewLong[] = {{"newValue", Long, false}};
constexpr Parameter kNewBoolean[] = {{"newValue", Boolean, false}};
constexpr Parameter kNewMode[] = {{"newValue", Mode, false}};
constexpr Parameter kNewEmphasis[] = {{"newValue", Emphasis, false}};
constexpr Parameter kNewHaveTag[] = {{"newValue", HaveTag, false}};
constexpr Parameter kNewPicture[] = {{"newValue", Picture, false}};

constexpr std::span<const Parameter> kNoArguments{};

constexpr std::string_view kFilenameHelp = "Returns/sets the file to read from/write to.";

constexpr Member method(std::string_view name, DispId id, std::span<const Parameter> parameters,
                        ValueType result) {
    return {name, Method, id, parameters, result, false, {}, 0};
}
constexpr Member get(std::string_view name, DispId id, ValueType type, bool hidden = true) {
    return {name, PropertyGet, id, kNoArguments, type, hidden, {}, 0};
}
constexpr Member put(std::string_view name, DispId id, std::span<const Parameter> value,
                     bool hidden = true) {
    return {name, PropertyPut, id, value, None, hidden, {}, 0};
}
constexpr Member withHelp(Member m, std::string_view help) {
    m.helpString = help;
    return m;
}

constexpr std::array<Member, 70> kMembers{{
    method("Clear", 0x60030017, kNoArguments, None),
    method("Read", 0x6003001d, kNoArguments, None),
    method("DecodeTCON", 0x6003001e, kText, String),
    method("TextFrame", 0x6003001f, kFrameNumber, String),
    method("TextFrameNum", 0x60030020, kNoArguments, Integer),
    method("TextFrameName", 0x60030021, kFrameNumber, String),
    method("UDTextFrame", 0x60030022, kFrameNumber, String),
    method("UDTextFrameNum", 0x60030023, kNoArguments, Integer),
    method("UDTextFrameDescription", 0x60030024, kFrameNumber, String),
    method("UFID", 0x60030025, kFrameNumber, String),
    method("UFIDNum", 0x60030026, kNoArguments, Integer),
    method("UFIDURL", 0x60030027, kFrameNumber, String),
    method("Save", 0x6003002a, kNoArguments, None),
    withHelp(get("Filename", 0x68030016, String, false), kFilenameHelp),
    withHelp(put("Filename", 0x68030016, kNewString, false), kFilenameHelp),
    get("MPEGVersion", 0x68030015, Integer),
    put("MPEGVersion", 0x68030015, kNewInteger),
    get("Layer", 0x68030014, Integer),
    put("Layer", 0x68030014, kNewInteger),
    get("Bitrate", 0x68030013, Integer),
    put("Bitrate", 0x68030013, kNewInteger),
    get("Frequency", 0x68030012, Long),
    put("Frequency", 0x68030012, kNewLong),
    get("Mode", 0x68030011, Mode),
    put("Mode", 0x68030011, kNewMode),
    get("Copyright", 0x68030010, Boolean),
    put("Copyright", 0x68030010, kNewBoolean),
    get("Original", 0x6803000f, Boolean),
    put("Original", 0x6803000f, kNewBoolean),
    get("PrivateBit", 0x6803000e, Boolean),
    put("PrivateBit", 0x6803000e, kNewBoolean),
    get("Emphasis", 0x6803000d, Emphasis),
    put("Emphasis", 0x6803000d, kNewEmphasis),
    get("HaveTag", 0x6803000c, HaveTag),
    put("HaveTag", 0x6803000c, kNewHaveTag),
    get("Artist", 0x6803000b, String),
    put("Artist", 0x6803000b, kNewString),
    get("Song", 0x6803000a, String),
    put("Song", 0x6803000a, kNewString),
    get("Album", 0x68030009, String),
    put("Album", 0x68030009, kNewString),
    get("Year", 0x68030008, String),
    put("Year", 0x68030008, kNewString),
    get("Comment", 0x68030007, String),
    put("Comment", 0x68030007, kNewString),
    get("Genre", 0x68030006, String),
    put("Genre", 0x68030006, kNewString),
    get("Track", 0x68030005, Integer),
    put("Track", 0x68030005, kNewInteger),
    get("Length", 0x68030004, Integer),
    put("Length", 0x68030004, kNewInteger),
    get("Trim", 0x68030003, Boolean, false),
    put("Trim", 0x68030003, kNewBoolean, false),
    get("Picture", 0x68030002, Picture),
    {"Picture", PropertyPutRef, 0x68030002, kNewPicture, None, true, {}, 0},
    get("PictureDescription", 0x68030001, String),
    put("PictureDescription", 0x68030001, kNewString),
    get("PictureID", 0x68030000, Integer),
    put("PictureID", 0x68030000, kNewInteger),
    method("ShowAbout", kDispIdAboutBox, kNoArguments, None),
    method("LinkFrame", 0x60030031, kFrameNumber, String),
    method("LinkFrameNum", 0x60030032, kNoArguments, Integer),
    method("LinkFrameName", 0x60030033, kFrameNumber, String),
    method("UDLinkFrame", 0x60030034, kFrameNumber, String),
    method("UDLinkFrameNum", 0x60030035, kNoArguments, Integer),
    method("UDLinkFrameDescription", 0x60030036, kFrameNumber, String),
    method("InvolvedPeople", 0x60030038, kFrameNumber, String),
    method("InvolvedPeopleNum", 0x60030039, kNoArguments, Integer),
    method("InvolvedPeopleInvolvement", 0x6003003a, kFrameNumber, String),
    method("MCDI", 0x6003003b, kNoArguments, String),
}};

constexpr std::array<Member, 1> kEvents{{method("Error", 1, kErrNum, None)}};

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

std::string_view enumerationName(ValueType type) {
    switch (type) {
        case Mode: return "propMode";
        case Emphasis: return "propEmphasis";
        case HaveTag: return "propHaveTag";
        default: return {};
    }
}

}  // namespace tavrix::typelib
