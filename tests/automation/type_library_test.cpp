// The type library's description held against the published interface.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "automation/type_library.h"

namespace tavrix::typelib {
namespace {

// Holds the type library's data against tables written out by hand, so that a change to a name, an
// identifier, an order or a flag shows up as a failure. Small helpers turn types, kinds and
// parameters into words, which lets the member table be read as plain text and makes a mismatch
// readable. Separate tests then cover the members, the event, the library with its type infos, the
// GUIDs and the enumerations. Clients bind to these values, so the tables change only when the
// interface itself is meant to change.
std::string typeName(ValueType t) {
    switch (t) {
        case ValueType::None: return "none";
        case ValueType::Int16: return "integer";
        case ValueType::Int32: return "long";
        case ValueType::Boolean: return "boolean";
        case ValueType::String: return "string";
        case ValueType::PictureObject: return "picture";
        default: return std::string(enumerationName(t));
    }
}

// The switch has no default, so a compiler can warn when a new kind is added. The final return is
// reached only for a value outside the enumeration.
std::string kindName(MemberKind k) {
    switch (k) {
        case MemberKind::Method: return "method";
        case MemberKind::PropertyGet: return "property get";
        case MemberKind::PropertyPut: return "property put";
        case MemberKind::PropertyPutRef: return "property put by reference";
    }
    return "?";
}

// The arguments as the interface's table writes them.
std::string argumentsOf(const Member& m) {
    // The result must match the text in the table exactly. DecodeTCON gives "Text: string, by
    // ref", a put of Filename gives just "string", and a member without parameters gives "none".
    if (m.parameters.empty()) return "none";
    const Parameter& p = m.parameters.front();
    // For a property the table shows only the type of the value being put, so the parameter's name
    // is left out.
    if (m.kind != MemberKind::Method) return typeName(p.type);
    return std::string(p.name) + ": " + typeName(p.type) + (p.byRef ? ", by ref" : "");
}

// One row of the table. The texts are those returned by kindName, argumentsOf and typeName, so a
// change of wording in a helper has to be made in the rows too.
struct Expected {
    const char* name;
    const char* kind;
    DispId id;
    const char* arguments;
    const char* result;
    bool hidden;
};

// A row's position is the member's slot, so rows can't be sorted or moved: ShowAbout with its
// negative identifier stands between PictureID and LinkFrame. A property's get and put share one
// identifier and are told apart by kind. Among the properties only Filename and Trim are not
// hidden, and no method is hidden.
constexpr Expected kInterface[] = {
    {"Clear", "method", 0x60030017, "none", "none", false},
    {"Read", "method", 0x6003001d, "none", "none", false},
    {"DecodeTCON", "method", 0x6003001e, "Text: string, by ref", "string", false},
    {"TextFrame", "method", 0x6003001f, "FrameNumber: integer, by ref", "string", false},
    {"TextFrameNum", "method", 0x60030020, "none", "integer", false},
    {"TextFrameName", "method", 0x60030021, "FrameNumber: integer, by ref", "string", false},
    {"UDTextFrame", "method", 0x60030022, "FrameNumber: integer, by ref", "string", false},
    {"UDTextFrameNum", "method", 0x60030023, "none", "integer", false},
    {"UDTextFrameDescription", "method", 0x60030024, "FrameNumber: integer, by ref", "string", false},
    {"UFID", "method", 0x60030025, "FrameNumber: integer, by ref", "string", false},
    {"UFIDNum", "method", 0x60030026, "none", "integer", false},
    {"UFIDURL", "method", 0x60030027, "FrameNumber: integer, by ref", "string", false},
    {"Save", "method", 0x6003002a, "none", "none", false},
    {"Filename", "property get", 0x68030016, "none", "string", false},
    {"Filename", "property put", 0x68030016, "string", "none", false},
    {"MPEGVersion", "property get", 0x68030015, "none", "integer", true},
    {"MPEGVersion", "property put", 0x68030015, "integer", "none", true},
    {"Layer", "property get", 0x68030014, "none", "integer", true},
    {"Layer", "property put", 0x68030014, "integer", "none", true},
    {"Bitrate", "property get", 0x68030013, "none", "integer", true},
    {"Bitrate", "property put", 0x68030013, "integer", "none", true},
    {"Frequency", "property get", 0x68030012, "none", "long", true},
    {"Frequency", "property put", 0x68030012, "long", "none", true},
    {"Mode", "property get", 0x68030011, "none", "propMode", true},
    {"Mode", "property put", 0x68030011, "propMode", "none", true},
    {"Copyright", "property get", 0x68030010, "none", "boolean", true},
    {"Copyright", "property put", 0x68030010, "boolean", "none", true},
    {"Original", "property get", 0x6803000f, "none", "boolean", true},
    {"Original", "property put", 0x6803000f, "boolean", "none", true},
    {"PrivateBit", "property get", 0x6803000e, "none", "boolean", true},
    {"PrivateBit", "property put", 0x6803000e, "boolean", "none", true},
    {"Emphasis", "property get", 0x6803000d, "none", "propEmphasis", true},
    {"Emphasis", "property put", 0x6803000d, "propEmphasis", "none", true},
    {"HaveTag", "property get", 0x6803000c, "none", "propHaveTag", true},
    {"HaveTag", "property put", 0x6803000c, "propHaveTag", "none", true},
    {"Artist", "property get", 0x6803000b, "none", "string", true},
    {"Artist", "property put", 0x6803000b, "string", "none", true},
    {"Song", "property get", 0x6803000a, "none", "string", true},
    {"Song", "property put", 0x6803000a, "string", "none", true},
    {"Album", "property get", 0x68030009, "none", "string", true},
    {"Album", "property put", 0x68030009, "string", "none", true},
    {"Year", "property get", 0x68030008, "none", "string", true},
    {"Year", "property put", 0x68030008, "string", "none", true},
    {"Comment", "property get", 0x68030007, "none", "string", true},
    {"Comment", "property put", 0x68030007, "string", "none", true},
    {"Genre", "property get", 0x68030006, "none", "string", true},
    {"Genre", "property put", 0x68030006, "string", "none", true},
    {"Track", "property get", 0x68030005, "none", "integer", true},
    {"Track", "property put", 0x68030005, "integer", "none", true},
    {"Length", "property get", 0x68030004, "none", "integer", true},
    {"Length", "property put", 0x68030004, "integer", "none", true},
    {"Trim", "property get", 0x68030003, "none", "boolean", false},
    {"Trim", "property put", 0x68030003, "boolean", "none", false},
    {"Picture", "property get", 0x68030002, "none", "picture", true},
    {"Picture", "property put by reference", 0x68030002, "picture", "none", true},
    {"PictureDescription", "property get", 0x68030001, "none", "string", true},
    {"PictureDescription", "property put", 0x68030001, "string", "none", true},
    {"PictureID", "property get", 0x68030000, "none", "integer", true},
    {"PictureID", "property put", 0x68030000, "integer", "none", true},
    {"ShowAbout", "method", -552, "none", "none", false},
    {"LinkFrame", "method", 0x60030031, "FrameNumber: integer, by ref", "string", false},
    {"LinkFrameNum", "method", 0x60030032, "none", "integer", false},
    {"LinkFrameName", "method", 0x60030033, "FrameNumber: integer, by ref", "string", false},
    {"UDLinkFrame", "method", 0x60030034, "FrameNumber: integer, by ref", "string", false},
    {"UDLinkFrameNum", "method", 0x60030035, "none", "integer", false},
    {"UDLinkFrameDescription", "method", 0x60030036, "FrameNumber: integer, by ref", "string", false},
    {"InvolvedPeople", "method", 0x60030038, "FrameNumber: integer, by ref", "string", false},
    {"InvolvedPeopleNum", "method", 0x60030039, "none", "integer", false},
    {"InvolvedPeopleInvolvement", "method", 0x6003003a, "FrameNumber: integer, by ref", "string", false},
    {"MCDI", "method", 0x6003003b, "none", "string", false},
};

TEST(TypeLibrary, InterfaceMembersInSlotOrder) {
    const auto members = tavrixTypeLibrary().members;
    // Both arrays are indexed together below, so unequal lengths must end the test first.
    ASSERT_EQ(members.size(), std::size(kInterface));
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Slots are counted from 1 in the messages, so slot 1 is Clear at index 0.
        SCOPED_TRACE("slot " + std::to_string(i + 1));
        const Member& m = members[i];
        const Expected& e = kInterface[i];
        EXPECT_EQ(m.name, e.name);
        EXPECT_EQ(kindName(m.kind), e.kind);
        // Late-bound callers may store this number instead of the name, so it has to stay the same
        // even if a member is renamed.
        EXPECT_EQ(m.id, e.id);
        EXPECT_EQ(argumentsOf(m), e.arguments);
        EXPECT_EQ(typeName(m.result), e.result);
        EXPECT_EQ(m.hidden, e.hidden);
        // Only Filename carries help, on both its get and put.
        EXPECT_EQ(m.helpString, m.name == "Filename" ? "Returns/sets the file to read from/write to." : "");
        EXPECT_EQ(m.helpContext, 0u);
    }
}

TEST(TypeLibrary, EventInterfaceHasTheErrorEvent) {
    const auto events = tavrixTypeLibrary().events;
    // The lines below read the first event, which must exist.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Error");
    // Sinks receive this identifier in their invoke, so it is the number a handler is written
    // against.
    EXPECT_EQ(events[0].id, 1);
    // By reference means that a sink is given a variable it can write to, not just a number.
    EXPECT_EQ(argumentsOf(events[0]), "ErrNum: integer, by ref");
    EXPECT_EQ(events[0].result, ValueType::None);
}

TEST(TypeLibrary, LibraryAndTypeInfos) {
    const TypeLibrary& lib = tavrixTypeLibrary();
    EXPECT_EQ(lib.library.name, "KoratelTavrix3");
    EXPECT_EQ(lib.library.version.major, 2);
    EXPECT_EQ(lib.library.version.minor, 0);
    // 0x409 is the locale identifier for English (United States).
    EXPECT_EQ(lib.library.lcid, 0x409u);
    EXPECT_EQ(lib.library.helpString, "Koratel Tavrix 3.0 beta 2");
    EXPECT_EQ(lib.library.flags, FlagControl);
    EXPECT_EQ(lib.library.import.fileName, "stdole2.tlb");
    // This is the well-known GUID of the OLE Automation library that the file name above refers
    // to. Both have to name the same library.
    EXPECT_EQ(lib.library.import.guid, "00020430-0000-0000-C000-000000000046");
    EXPECT_EQ(lib.library.import.version.major, 2);

    // The parts of a type info that differ from one to the next. The version is the same for all
    // of them and is checked in the loop.
    struct Info {
        const char* name;
        TypeKind kind;
        std::uint32_t flags;
    };
    // The order counts as well as the content, since rows are compared by index. The dual
    // interface has the dual and automation flags; the event interface has neither, because it is
    // reached through dispatch alone. The coclass carries only the control flag, and the
    // enumerations carry none.
    const Info expected[] = {
        {"_Tavrix", TypeKind::DualInterface,
         FlagHidden | FlagDual | FlagNonExtensible | FlagOleAutomation | FlagDispatchable},
        {"Tavrix", TypeKind::CoClass, FlagControl},
        {"__Tavrix", TypeKind::EventInterface, FlagHidden | FlagNonExtensible | FlagDispatchable},
        {"propMode", TypeKind::Enumeration, 0},
        {"propEmphasis", TypeKind::Enumeration, 0},
        {"propHaveTag", TypeKind::Enumeration, 0},
    };
    // An equal count is needed before the loop, which uses one index for both lists.
    ASSERT_EQ(lib.typeInfos.size(), std::size(expected));
    for (std::size_t i = 0; i < lib.typeInfos.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(lib.typeInfos[i].name, expected[i].name);
        EXPECT_EQ(lib.typeInfos[i].kind, expected[i].kind);
        EXPECT_EQ(lib.typeInfos[i].flags, expected[i].flags);
        // Each type has version 1.0, apart from the library's own 2.0.
        EXPECT_EQ(lib.typeInfos[i].version.major, 1);
        EXPECT_EQ(lib.typeInfos[i].version.minor, 0);
    }
    // The coclass refers to its interfaces by name, so these must match the names of the first and
    // third type infos above.
    EXPECT_EQ(lib.coclass.defaultInterface, "_Tavrix");
    EXPECT_EQ(lib.coclass.defaultSource, "__Tavrix");
}

TEST(TypeLibrary, EveryIdentifierIsAGuidOfItsOwn) {
    const TypeLibrary& lib = tavrixTypeLibrary();
    // Only upper-case digits and the 8-4-4-4-12 grouping pass. regex_match needs the whole string
    // to fit, so a GUID in braces is refused.
    const std::regex guid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    // The set starts with the library's own GUID and the imported one, so a type info that repeats
    // either is caught as well as two type infos that share one.
    std::set<std::string_view> seen{lib.library.guid, lib.library.import.guid};
    EXPECT_TRUE(std::regex_match(std::string(lib.library.guid), guid));
    for (const TypeInfo& info : lib.typeInfos) {
        EXPECT_TRUE(std::regex_match(std::string(info.guid), guid)) << info.name;
        // insert returns false in second when the value is already there, which is how a repeat is
        // noticed.
        EXPECT_TRUE(seen.insert(info.guid).second) << info.name << " shares its GUID";
    }
}

TEST(TypeLibrary, EnumerationsWithTheirConstants) {
    // Names, values and order are all in this one text. The tag values combine: tagID3v1 is 1,
    // tagID3v2 is 2, and tagID3Both is their sum, 3.
    const std::string expected =
        "propMode: modeStereo=0 modeJointStereo=1 modeDualChannel=2 modeMono=3\n"
        "propEmphasis: emphasisNone=0 emphasis5015ms=1 emphasisCCITTj17=2\n"
        "propHaveTag: tagNone=0 tagID3v1=1 tagID3v2=2 tagID3Both=3\n";
    std::string actual;
    for (const Enumeration& e : tavrixTypeLibrary().enumerations) {
        actual += std::string(e.name) + ":";
        for (const EnumConstant& c : e.constants) {
            actual.append(" ").append(c.name).append("=").append(std::to_string(c.value));
            // Each constant's help text is its own name. It isn't part of the joined text, so it
            // is checked here.
            EXPECT_EQ(c.helpString, c.name);
        }
        actual += "\n";
    }
    // A single comparison also catches an enumeration or constant that was added or left out,
    // which a loop over the actual data alone would miss.
    EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace tavrix::typelib
