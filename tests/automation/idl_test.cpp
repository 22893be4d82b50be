// The printed IDL says what the type library's data says.
#include <gtest/gtest.h>

#include <sstream>

#include "automation/idl_expectations.h"
#include "automation/idl_printer.h"

namespace tavrix::typelib {
namespace {

using namespace idl_expectations;

// Prints the type library as IDL and compares the text with declarations built from the same data
// by the helpers in idl_expectations. Blanks and line breaks are removed before comparing, so the
// printer's layout is free but its words, punctuation and order are not. One test takes the dual
// interface member by member and looks up the event; the other searches for the library header,
// the interfaces, the coclass and the enumerations.
TEST(Idl, DeclaresEveryMemberAsTheDataSays) {
    const std::string idl = printIdl(lib());
    const std::string dual = block(idl, "interface _Tavrix : IDispatch {");
    std::istringstream lines(dual);
    std::vector<std::string> declarations;
    // A member's attributes stand on the line before its HRESULT line. They are held until that
    // line comes and then joined to it, which gives one declaration per member.
    for (std::string line, attributes; std::getline(lines, line);) {
        if (line.find("[id(") != std::string::npos) attributes = line;
        else if (line.find("HRESULT") != std::string::npos) declarations.push_back(withoutBlanks(attributes + line));
    }
    // An equal count keeps the index into members in range below, and a lost or extra declaration
    // stops the test before every later slot mismatches.
    ASSERT_EQ(declarations.size(), lib().members.size());
    for (std::size_t i = 0; i < declarations.size(); ++i)
        EXPECT_EQ(declarations[i], expectedDeclaration(lib().members[i], "HRESULT")) << "slot " << i + 1;

    const std::string events = withoutBlanks(block(idl, "dispinterface __Tavrix {"));
    EXPECT_NE(events.find(expectedDeclaration(lib().events.front(), "void")), std::string::npos) << events;
}

TEST(Idl, DeclaresTheLibraryTypesAndEnumerations) {
    const std::string idl = withoutBlanks(printIdl(lib()));
    const LibraryAttributes& a = lib().library;
    EXPECT_NE(idl.find(withoutBlanks("[uuid(" + std::string(a.guid) + "),version(2.0),lcid(0x0409),helpstring(\"" +
                                     std::string(a.helpString) + "\"),control]libraryKoratelTavrix3{")),
              std::string::npos);
    EXPECT_NE(idl.find("importlib(\"stdole2.tlb\");"), std::string::npos);
    // A name that isn't in the library gives an empty string, so the search looks for "uuid()" and
    // fails there.
    const auto guidOf = [](std::string_view name) {
        for (const TypeInfo& t : tavrixTypeLibrary().typeInfos)
            if (t.name == name) return std::string(t.guid);
        return std::string();
    };
    EXPECT_NE(idl.find("[uuid(" + guidOf("_Tavrix") +
                       "),version(1.0),hidden,dual,nonextensible,oleautomation]interface_Tavrix:IDispatch{"),
              std::string::npos);
    EXPECT_NE(idl.find("[uuid(" + guidOf("Tavrix") +
                       "),version(1.0),control]coclassTavrix{[default]interface_Tavrix;[default,source]"
                       "dispinterface__Tavrix;}"),
              std::string::npos);
    EXPECT_NE(idl.find("[uuid(" + guidOf("__Tavrix") +
                       "),hiddenMIDL_ATTRIBUTE(version(1.0))MIDL_ATTRIBUTE(nonextensible)]dispinterface__Tavrix{"),
              std::string::npos);
    for (const Enumeration& e : lib().enumerations) {
        // For propMode this starts with the uuid and version, then
        // typedefenumpropMode{MIDL_CONSTANT_HELP("modeStereo")modeStereo=0, and so on, with a
        // comma before each constant but the first. This string isn't stripped, so names and help
        // texts must have no blanks of their own.
        std::string expected = "[uuid(" + guidOf(e.name) + "),version(1.0)]typedefenum" + std::string(e.name) + "{";
        for (std::size_t i = 0; i < e.constants.size(); ++i)
            expected += std::string(i ? "," : "") + "MIDL_CONSTANT_HELP(\"" + std::string(e.constants[i].helpString) +
                        "\")" + std::string(e.constants[i].name) + "=" + std::to_string(e.constants[i].value);
        EXPECT_NE(idl.find(expected + "}" + std::string(e.name) + ";"), std::string::npos) << e.name;
    }
}

}  // namespace
}  // namespace tavrix::typelib
