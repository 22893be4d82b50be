#pragma once
// The control's members as hosts see them, declared once.
//
// kMembers has a row for each of the 70 members of the automation interface
// _Tavrix, in slot order: its name, kind, dispatch ID, arguments, result,
// whether property browsers list it, its help string, the access rule of a
// put, the place of a property in the command-line host's report, and the
// member of Tavrix it calls. kFrameLists names the count and field methods of
// each frame list. kSavedRows has a row for each of the 24 values of the
// saved form, in the order they are written and read: key, how the value is
// written, its default, and the member it comes from and goes to.
//
// The type library and its IDL, the dispatch adapter and the component's
// method table, the access rules of the puts, persistence, the creation-time
// defaults, the Python module's types and the command-line host's listing,
// JSON and summary all read these tables. A new property takes, in order:
//   1. its member in TavrixState (state/tavrix_state.h), named as the
//      property and of its type; when Read fills it, its reset in
//      clearTagResults (state/tavrix_state.cpp);
//   2. get_Name and put_Name in Tavrix (control/tavrix.h), the get inline;
//   3. TAVRIX_PUT(Name, Type) in control/tavrix.cpp, which takes the put's
//      access rule from its row here;
//   4. its get and put rows in kMembers below, at their slot, with the next
//      free dispatch ID and, to be in the host's report, the next free
//      report place; a row in kSavedRows when the form keeps it;
//   5. the code that fills it: for a property of the MPEG header,
//      decodeMpegHeader (read/mpeg_header.cpp);
//   6. the tests that hold the published interface: the member list of
//      tests/automation/type_library_test.cpp, the report's keys in the
//      README (tests/cli/readme_test.cpp looks for each) and, for a saved
//      value, the rows of tests/control/persistence_test.cpp. The IDL, the
//      type library file and the Python module follow from the rows.
// The static_asserts at the end catch a row out of place when this file
// compiles. The value marshalling of the rows is control/member_values.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/checked.h"
#include "base/text.h"
#include "base/variant.h"
#include "control/access.h"
#include "control/member_values.h"
#include "control/tavrix.h"
#include "state/tavrix_state.h"

namespace tavrix {

using DispId = std::int32_t;

// The standard about-box dispatch ID, which containers offer a command for.
inline constexpr DispId kDispIdAboutBox = -552;

enum class MemberKind { Method, PropertyGet, PropertyPut, PropertyPutRef };

// Property browsers list a member unless it is hidden.
enum class Browse { Listed, Hidden };

struct Parameter {
    std::string_view name;
    ValueType type;
    bool byRef;
};

struct Member {
    std::string_view name;
    MemberKind kind = MemberKind::Method;
    DispId id = 0;
    std::span<const Parameter> parameters = {};
    ValueType result = ValueType::None;
    bool hidden = false;  // not listed by property browsers
    std::string_view helpString = {};
    std::uint32_t helpContext = 0;
    Access access = Access::None;
    int reportOrder = 0;  // a property get's place in the host's report; 0: not in it
    MemberCall call = nullptr;  // null for the members of the event interface
};

// --- The rows of each kind ----------------------------------------------------

namespace members {

using enum ValueType;

inline constexpr Parameter kText{"Text", String, true};
inline constexpr Parameter kFrameNumber{"FrameNumber", Int16, true};
template <ValueType T>
inline constexpr Parameter kNewValue[] = {{"newValue", T, false}};

inline constexpr std::string_view kFilenameHelp = "Returns/sets the file to read from/write to.";

template <auto Fn, ValueType Result = None>
constexpr Member method(std::string_view name, DispId id) {
    return {.name = name, .kind = MemberKind::Method, .id = id, .result = Result, .call = &call0<Fn, Result>};
}
// A method of one by-reference argument.
template <auto Fn, ValueType Result, const Parameter& Argument>
constexpr Member method(std::string_view name, DispId id) {
    return {.name = name,
            .kind = MemberKind::Method,
            .id = id,
            .parameters = std::span<const Parameter>(&Argument, 1),
            .result = Result,
            .call = &call1<Fn, Result, Argument.type>};
}
template <auto Fn, ValueType Type>
constexpr Member get(std::string_view name, DispId id, int reportOrder, Browse browse = Browse::Hidden,
                     std::string_view help = {}) {
    return {.name = name,
            .kind = MemberKind::PropertyGet,
            .id = id,
            .result = Type,
            .hidden = browse == Browse::Hidden,
            .helpString = help,
            .reportOrder = reportOrder,
            .call = &call0<Fn, Type>};
}
template <auto Fn, ValueType Type>
constexpr Member put(std::string_view name, DispId id, Access access, Browse browse = Browse::Hidden,
                     std::string_view help = {}) {
    return {.name = name,
            .kind = MemberKind::PropertyPut,
            .id = id,
            .parameters = kNewValue<Type>,
            .hidden = browse == Browse::Hidden,
            .helpString = help,
            .access = access,
            .call = &call1<Fn, None, Type>};
}
template <auto Fn>
constexpr Member putRef(std::string_view name, DispId id, Access access) {
    return {.name = name,
            .kind = MemberKind::PropertyPutRef,
            .id = id,
            .parameters = kNewValue<PictureObject>,
            .hidden = true,
            .access = access,
            .call = &call1<Fn, None, PictureObject>};
}

// --- The members of _Tavrix, in slot order ----------------------------------

using C = Tavrix;
using enum Browse;
inline constexpr Access Always = Access::Always;
inline constexpr Access RunTimeOnly = Access::RunTimeOnly;
inline constexpr Access ReadOnly = Access::ReadOnly;
inline constexpr Access Ignored = Access::Ignored;

inline constexpr auto kMembers = std::to_array<Member>({
    method<&C::Clear>("Clear", 0x60030017),
    method<&C::Read>("Read", 0x6003001d),
    method<&C::DecodeTCON, String, kText>("DecodeTCON", 0x6003001e),
    method<&C::TextFrame, String, kFrameNumber>("TextFrame", 0x6003001f),
    method<&C::TextFrameNum, Int16>("TextFrameNum", 0x60030020),
    method<&C::TextFrameName, String, kFrameNumber>("TextFrameName", 0x60030021),
    method<&C::UDTextFrame, String, kFrameNumber>("UDTextFrame", 0x60030022),
    method<&C::UDTextFrameNum, Int16>("UDTextFrameNum", 0x60030023),
    method<&C::UDTextFrameDescription, String, kFrameNumber>("UDTextFrameDescription", 0x60030024),
    method<&C::UFID, String, kFrameNumber>("UFID", 0x60030025),
    method<&C::UFIDNum, Int16>("UFIDNum", 0x60030026),
    method<&C::UFIDURL, String, kFrameNumber>("UFIDURL", 0x60030027),
    method<&C::Save>("Save", 0x6003002a),
    get<&C::get_Filename, String>("Filename", 0x68030016, 1, Listed, kFilenameHelp),
    put<&C::put_Filename, String>("Filename", 0x68030016, Always, Listed, kFilenameHelp),
    get<&C::get_MPEGVersion, Int16>("MPEGVersion", 0x68030015, 10),
    put<&C::put_MPEGVersion, Int16>("MPEGVersion", 0x68030015, ReadOnly),
    get<&C::get_Layer, Int16>("Layer", 0x68030014, 11),
    put<&C::put_Layer, Int16>("Layer", 0x68030014, ReadOnly),
    get<&C::get_Bitrate, Int16>("Bitrate", 0x68030013, 12),
    put<&C::put_Bitrate, Int16>("Bitrate", 0x68030013, ReadOnly),
    get<&C::get_Frequency, Int32>("Frequency", 0x68030012, 13),
    put<&C::put_Frequency, Int32>("Frequency", 0x68030012, ReadOnly),
    get<&C::get_Mode, Mode>("Mode", 0x68030011, 14),
    put<&C::put_Mode, Mode>("Mode", 0x68030011, ReadOnly),
    get<&C::get_Copyright, Boolean>("Copyright", 0x68030010, 15),
    put<&C::put_Copyright, Boolean>("Copyright", 0x68030010, ReadOnly),
    get<&C::get_Original, Boolean>("Original", 0x6803000f, 16),
    put<&C::put_Original, Boolean>("Original", 0x6803000f, ReadOnly),
    get<&C::get_PrivateBit, Boolean>("PrivateBit", 0x6803000e, 17),
    put<&C::put_PrivateBit, Boolean>("PrivateBit", 0x6803000e, ReadOnly),
    get<&C::get_Emphasis, Emphasis>("Emphasis", 0x6803000d, 18),
    put<&C::put_Emphasis, Emphasis>("Emphasis", 0x6803000d, ReadOnly),
    get<&C::get_HaveTag, HaveTag>("HaveTag", 0x6803000c, 2),
    put<&C::put_HaveTag, HaveTag>("HaveTag", 0x6803000c, ReadOnly),
    get<&C::get_Artist, String>("Artist", 0x6803000b, 4),
    put<&C::put_Artist, String>("Artist", 0x6803000b, RunTimeOnly),
    get<&C::get_Song, String>("Song", 0x6803000a, 3),
    put<&C::put_Song, String>("Song", 0x6803000a, RunTimeOnly),
    get<&C::get_Album, String>("Album", 0x68030009, 5),
    put<&C::put_Album, String>("Album", 0x68030009, RunTimeOnly),
    get<&C::get_Year, String>("Year", 0x68030008, 6),
    put<&C::put_Year, String>("Year", 0x68030008, RunTimeOnly),
    get<&C::get_Comment, String>("Comment", 0x68030007, 7),
    put<&C::put_Comment, String>("Comment", 0x68030007, RunTimeOnly),
    get<&C::get_Genre, String>("Genre", 0x68030006, 8),
    put<&C::put_Genre, String>("Genre", 0x68030006, RunTimeOnly),
    get<&C::get_Track, Int16>("Track", 0x68030005, 9),
    put<&C::put_Track, Int16>("Track", 0x68030005, RunTimeOnly),
    get<&C::get_Length, Int16>("Length", 0x68030004, 19),
    put<&C::put_Length, Int16>("Length", 0x68030004, ReadOnly),
    get<&C::get_Trim, Boolean>("Trim", 0x68030003, 20, Listed),
    put<&C::put_Trim, Boolean>("Trim", 0x68030003, Always, Listed),
    get<&C::get_Picture, PictureObject>("Picture", 0x68030002, 0),
    putRef<&C::putref_Picture>("Picture", 0x68030002, Ignored),
    get<&C::get_PictureDescription, String>("PictureDescription", 0x68030001, 0),
    put<&C::put_PictureDescription, String>("PictureDescription", 0x68030001, ReadOnly),
    get<&C::get_PictureID, Int16>("PictureID", 0x68030000, 0),
    put<&C::put_PictureID, Int16>("PictureID", 0x68030000, RunTimeOnly),
    method<&C::ShowAbout>("ShowAbout", kDispIdAboutBox),
    method<&C::LinkFrame, String, kFrameNumber>("LinkFrame", 0x60030031),
    method<&C::LinkFrameNum, Int16>("LinkFrameNum", 0x60030032),
    method<&C::LinkFrameName, String, kFrameNumber>("LinkFrameName", 0x60030033),
    method<&C::UDLinkFrame, String, kFrameNumber>("UDLinkFrame", 0x60030034),
    method<&C::UDLinkFrameNum, Int16>("UDLinkFrameNum", 0x60030035),
    method<&C::UDLinkFrameDescription, String, kFrameNumber>("UDLinkFrameDescription", 0x60030036),
    method<&C::InvolvedPeople, String, kFrameNumber>("InvolvedPeople", 0x60030038),
    method<&C::InvolvedPeopleNum, Int16>("InvolvedPeopleNum", 0x60030039),
    method<&C::InvolvedPeopleInvolvement, String, kFrameNumber>("InvolvedPeopleInvolvement", 0x6003003a),
    method<&C::MCDI, String>("MCDI", 0x6003003b),
});

}  // namespace members

using members::kMembers;

// --- Lookups at compile time -------------------------------------------------

// The slot of the member of that name and kind; kMembers.size() for none.
consteval std::size_t memberSlot(std::string_view name, MemberKind kind) {
    for (std::size_t i = 0; i < kMembers.size(); ++i)
        if (kMembers[i].name == name && kMembers[i].kind == kind) return i;
    return kMembers.size();
}

// The access rule of a property's put.
consteval Access putAccess(std::string_view name) {
    const std::size_t slot = memberSlot(name, MemberKind::PropertyPut);
    return slot < kMembers.size() ? kMembers[slot].access : Access::None;
}

// --- The frame lists, each read through its count and two field methods -----

struct FrameListRow {
    std::string_view list;  // the member of the control that holds it
    // The three members, as the host's report calls them directly.
    Integer (Tavrix::*countOf)() const;
    Text (Tavrix::*labelOf)(Integer&) const;
    Text (Tavrix::*valueOf)(Integer&) const;
    // Their slots in kMembers, and the calls those rows must make: the same
    // members (tests/control/member_table_test.cpp holds them together; not
    // every build can compare function addresses at compile time).
    std::size_t count;
    std::size_t label;
    std::size_t value;
    MemberCall countCall;
    MemberCall labelCall;
    MemberCall valueCall;
};

template <auto Count, auto Label, auto Value>
consteval FrameListRow frameListRow(std::string_view list, std::string_view count, std::string_view label,
                                    std::string_view value) {
    return {.list = list,
            .countOf = Count,
            .labelOf = Label,
            .valueOf = Value,
            .count = memberSlot(count, MemberKind::Method),
            .label = memberSlot(label, MemberKind::Method),
            .value = memberSlot(value, MemberKind::Method),
            .countCall = &members::call0<Count, ValueType::Int16>,
            .labelCall = &members::call1<Label, ValueType::String, ValueType::Int16>,
            .valueCall = &members::call1<Value, ValueType::String, ValueType::Int16>};
}

#define TAVRIX_FRAME_LIST(List, Count, Label, Value) \
    frameListRow<&Tavrix::Count, &Tavrix::Label, &Tavrix::Value>(#List, #Count, #Label, #Value)

inline constexpr auto kFrameLists = std::to_array<FrameListRow>({
    TAVRIX_FRAME_LIST(TextFrames, TextFrameNum, TextFrameName, TextFrame),
    TAVRIX_FRAME_LIST(UDTextFrames, UDTextFrameNum, UDTextFrameDescription, UDTextFrame),
    TAVRIX_FRAME_LIST(UFIDFrames, UFIDNum, UFIDURL, UFID),
    TAVRIX_FRAME_LIST(LinkFrames, LinkFrameNum, LinkFrameName, LinkFrame),
    TAVRIX_FRAME_LIST(UDLinkFrames, UDLinkFrameNum, UDLinkFrameDescription, UDLinkFrame),
    TAVRIX_FRAME_LIST(InvolvedPeopleList, InvolvedPeopleNum, InvolvedPeopleInvolvement, InvolvedPeople),
});

#undef TAVRIX_FRAME_LIST

// --- The saved form ------------------------------------------------------------

enum class WrittenAs { String, Int16, Int32, Boolean, Object };
enum class SavedDefault { EmptyText, Zero, False, True, NoObject };

// One saved value. Its member is one of the four pointers; the one row that
// has none goes through the Picture property instead.
struct SavedRow {
    std::u16string_view key;
    WrittenAs writtenAs;
    SavedDefault defaultValue;
    Text TavrixState::*text = nullptr;
    std::int16_t TavrixState::*int16 = nullptr;  // Integer and boolean members
    Long TavrixState::*int32 = nullptr;
    PictureRef TavrixState::*picture = nullptr;
    // The property of the same value, whose type the row must carry.
    std::string_view property;
};

namespace saved {

constexpr SavedRow text(std::u16string_view key, Text TavrixState::*m, std::string_view property) {
    return {.key = key, .writtenAs = WrittenAs::String, .defaultValue = SavedDefault::EmptyText, .text = m,
            .property = property};
}
constexpr SavedRow integer(std::u16string_view key, Integer TavrixState::*m, std::string_view property) {
    return {.key = key, .writtenAs = WrittenAs::Int16, .defaultValue = SavedDefault::Zero, .int16 = m,
            .property = property};
}
constexpr SavedRow longValue(std::u16string_view key, Long TavrixState::*m, std::string_view property) {
    return {.key = key, .writtenAs = WrittenAs::Int32, .defaultValue = SavedDefault::Zero, .int32 = m,
            .property = property};
}
constexpr SavedRow boolean(std::u16string_view key, VBool TavrixState::*m, std::string_view property,
                           SavedDefault d = SavedDefault::False) {
    return {.key = key, .writtenAs = WrittenAs::Boolean, .defaultValue = d, .int16 = m, .property = property};
}
constexpr SavedRow picture(PictureRef TavrixState::*m, std::string_view property) {
    return {.key = u"Picture", .writtenAs = WrittenAs::Object, .defaultValue = SavedDefault::NoObject,
            .picture = m, .property = property};
}

using S = TavrixState;

// Written and read in this order; the key "Picture" twice on purpose: first
// the Picture property (slot PictureID), then StoredPicture.
inline constexpr auto kSavedRows = std::to_array<SavedRow>({
    text(u"Filename", &S::Filename, "Filename"),
    integer(u"MPEGVersion", &S::MPEGVersion, "MPEGVersion"),
    integer(u"Layer", &S::Layer, "Layer"),
    integer(u"Bitrate", &S::Bitrate, "Bitrate"),
    longValue(u"Frequency", &S::Frequency, "Frequency"),
    longValue(u"Mode", &S::Mode, "Mode"),
    boolean(u"Copyright", &S::Copyright, "Copyright"),
    boolean(u"Original", &S::Original, "Original"),
    boolean(u"PrivateBit", &S::PrivateBit, "PrivateBit"),
    longValue(u"Emphasis", &S::Emphasis, "Emphasis"),
    longValue(u"HaveTag", &S::HaveTag, "HaveTag"),
    text(u"Artist", &S::Artist, "Artist"),
    text(u"Song", &S::Song, "Song"),
    text(u"Album", &S::Album, "Album"),
    text(u"Year", &S::Year, "Year"),
    text(u"Comment", &S::Comment, "Comment"),
    text(u"Genre", &S::Genre, "Genre"),
    integer(u"Track", &S::Track, "Track"),
    integer(u"Length", &S::Length, "Length"),
    boolean(u"Trim", &S::Trim, "Trim", SavedDefault::True),
    picture(nullptr, "Picture"),
    picture(&S::StoredPicture, "Picture"),
    text(u"PictureDescription", &S::PictureDescription, "PictureDescription"),
    integer(u"PictureID", &S::PictureID, "PictureID"),
});

}  // namespace saved

using saved::kSavedRows;

// --- Checks over the tables ----------------------------------------------------

namespace members {

consteval bool putsFollowTheirGets() {
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const Member& m = kMembers[i];
        const bool isPut = m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef;
        if (!isPut) continue;
        if (i == 0) return false;
        const Member& g = kMembers[i - 1];
        if (g.kind != MemberKind::PropertyGet || g.name != m.name || g.id != m.id || g.hidden != m.hidden ||
            m.parameters.size() != 1 || m.parameters[0].type != g.result || m.access == Access::None)
            return false;
    }
    return true;
}

consteval bool onlyPutsHaveAccessRules() {
    for (const Member& m : kMembers)
        if ((m.kind == MemberKind::Method || m.kind == MemberKind::PropertyGet) && m.access != Access::None)
            return false;
    return true;
}

consteval bool dispatchIdsNameOneMemberEach() {
    for (std::size_t i = 0; i < kMembers.size(); ++i)
        for (std::size_t j = i + 1; j < kMembers.size(); ++j) {
            if (kMembers[i].id == kMembers[j].id && kMembers[i].name != kMembers[j].name) return false;
            if (kMembers[i].name == kMembers[j].name && kMembers[i].kind == kMembers[j].kind) return false;
        }
    return true;
}

consteval bool onlyFilenameAndTrimAreBrowsed() {
    for (const Member& m : kMembers)
        if (m.kind != MemberKind::Method && !m.hidden && m.name != "Filename" && m.name != "Trim") return false;
    return true;
}

consteval bool reportOrderIsAPermutation() {
    int count = 0;
    for (const Member& m : kMembers) count += m.reportOrder > 0 ? 1 : 0;
    for (int place = 1; place <= count; ++place) {
        int found = 0;
        for (const Member& m : kMembers)
            if (m.reportOrder == place) {
                if (m.kind != MemberKind::PropertyGet) return false;
                ++found;
            }
        if (found != 1) return false;
    }
    return true;
}

consteval bool frameListsNameTheirMembers() {
    for (const FrameListRow& row : kFrameLists)
        for (std::size_t slot : {row.count, row.label, row.value})
            if (slot >= kMembers.size()) return false;
    for (const FrameListRow& row : kFrameLists)
        if (kMembers[row.count].result != Int16 || kMembers[row.label].parameters.size() != 1 ||
            kMembers[row.value].parameters.size() != 1)
            return false;
    return true;
}

consteval ValueType writtenType(WrittenAs w) {
    switch (w) {
        case WrittenAs::String: return String;
        case WrittenAs::Int16: return Int16;
        case WrittenAs::Int32: return Int32;
        case WrittenAs::Boolean: return Boolean;
        case WrittenAs::Object: return PictureObject;
    }
    return None;
}

consteval bool savedRowsMatchTheirProperties() {
    for (const SavedRow& row : kSavedRows) {
        const std::size_t slot = memberSlot(row.property, MemberKind::PropertyGet);
        if (slot == kMembers.size()) return false;
        ValueType type = kMembers[slot].result;
        if (type == Mode || type == Emphasis || type == HaveTag) type = Int32;
        if (type != writtenType(row.writtenAs)) return false;
        const int pointers = (row.text != nullptr) + (row.int16 != nullptr) + (row.int32 != nullptr) +
                             (row.picture != nullptr);
        if (pointers > 1 || (pointers == 0 && row.property != "Picture")) return false;
    }
    return true;
}

static_assert(putsFollowTheirGets(), "a put must follow the get of its property, with its ID and type");
static_assert(onlyPutsHaveAccessRules(), "access rules belong to puts");
static_assert(dispatchIdsNameOneMemberEach(), "a dispatch ID names one member, a name one member of a kind");
static_assert(onlyFilenameAndTrimAreBrowsed(), "property browsers list only Filename and Trim");
static_assert(reportOrderIsAPermutation(), "the report places are 1 to n, once each, on property gets");
static_assert(frameListsNameTheirMembers(), "a frame list names its count and field methods");
static_assert(savedRowsMatchTheirProperties(), "a saved row is written as its property's type");
static_assert(kMembers[memberSlot("ShowAbout", MemberKind::Method)].id == kDispIdAboutBox);

}  // namespace members

}  // namespace tavrix
