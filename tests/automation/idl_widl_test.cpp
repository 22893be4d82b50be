// widl compiles the printed IDL: a Linux tool run by the Linux suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "automation/idl_expectations.h"
#include "automation/idl_printer.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::typelib {
namespace {

using namespace idl_expectations;

// widl's own reading of the file: the header it generates lists the dual
// interface's methods in slot order, the identifiers and the enumerations.
class WidlCompile : public ::testing::Test {
protected:
    // Runs once for the whole suite, since each widl run starts a process. It writes the IDL,
    // compiles it twice and keeps the outcome and the header text for the tests to read. A failed
    // ASSERT leaves the function before the later pointers are set.
    static void SetUpTestSuite() {
        ASSERT_STRNE(TAVRIX_WIDL, "") << "widl is missing: run scripts/install-deps test";
        const std::string support = TAVRIX_WIDL_SUPPORT_DIR;
        ASSERT_TRUE(std::ifstream(support + "/lib/stdole2.tlb").good())
            << "no stdole2.tlb in " << support << ": run scripts/install-deps test";
        dir_ = new test::ScratchDir;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before widl opens it.
        std::ofstream(dir_->file("tavrix.idl")) << printIdl(tavrixTypeLibrary());
        // One run for the type library, one for the header: given both at
        // once, widl names the library after the input, in its working folder.
        const std::vector<std::string> common{TAVRIX_WIDL, "-I", support + "/include", "-L", support + "/lib"};
        auto tlb = common, headerRunArgs = common;
        tlb.insert(tlb.end(), {"-t", "-o", dir_->file("tavrix.tlb"), dir_->file("tavrix.idl")});
        headerRunArgs.insert(headerRunArgs.end(), {"-h", "-o", dir_->file("tavrix.h"), dir_->file("tavrix.idl")});
        result_ = new test::ProcessResult(test::runProcess(tlb));
        const test::ProcessResult headerRun = test::runProcess(headerRunArgs);
        // The statuses are combined with OR, so a failure of either run leaves a value other than
        // 0. The error texts are joined for the same reason.
        result_->status |= headerRun.status;
        result_->err += headerRun.err;
        std::ifstream header(dir_->file("tavrix.h"));
        // If widl wrote no header, the stream fails to open and this gives an empty string, so the
        // header tests fail on their comparisons.
        header_ = new std::string(std::istreambuf_iterator<char>(header), {});
    }
    // Deleting a null pointer does nothing, so this also works when the setup stopped early.
    static void TearDownTestSuite() {
        delete header_;
        delete result_;
        delete dir_;
    }
    // Static because the suite's setup has no fixture object to store them in. The tests only read
    // them.
    static test::ScratchDir* dir_;
    static test::ProcessResult* result_;
    static std::string* header_;
};
test::ScratchDir* WidlCompile::dir_ = nullptr;
test::ProcessResult* WidlCompile::result_ = nullptr;
std::string* WidlCompile::header_ = nullptr;

TEST_F(WidlCompile, CompilesWithoutWarnings) {
    EXPECT_EQ(result_->status, 0) << result_->err;
    // A warning can leave the status at 0, so the error output has to be empty as well.
    EXPECT_EQ(result_->err, "");
    std::ifstream tlb(dir_->file("tavrix.tlb"), std::ios::binary);
    // Zeroed first, so a missing or short file gives bytes that can't equal the signature.
    char magic[4] = {};
    tlb.read(magic, 4);
    // MSFT is the signature at the start of a type library in this format. The length is given
    // because the array has no terminating zero.
    EXPECT_EQ(std::string(magic, 4), "MSFT");
}

TEST_F(WidlCompile, HeaderHasTheMethodTableInSlotOrder) {
    // The generated header puts the brace on a line of its own, so the opening text contains the
    // line break.
    const std::string dual = block(*header_, "_Tavrix : public IDispatch\n{");
    // The argument group takes everything up to the closing parenthesis, line breaks included,
    // because widl may spread arguments over several lines. The iterator refers to both this regex
    // and the text, so both must be named variables that outlive it.
    const std::regex method(R"(virtual HRESULT STDMETHODCALLTYPE (\w+)\(([^)]*)\) = 0;)");
    std::vector<std::string> actual;
    for (auto it = std::sregex_iterator(dual.begin(), dual.end(), method); it != std::sregex_iterator(); ++it)
        actual.push_back((*it)[1].str() + "(" + withoutBlanks((*it)[2].str()) + ")");

    std::vector<std::string> expected;
    for (const Member& m : tavrixTypeLibrary().members) {
        // C++ has no properties, so each accessor becomes a method with a prefix: Filename gives
        // get_Filename and put_Filename, and Picture gives get_Picture and putref_Picture.
        const char* prefix = m.kind == MemberKind::PropertyGet   ? "get_"
                             : m.kind == MemberKind::PropertyPut ? "put_"
                             : m.kind == MemberKind::PropertyPutRef ? "putref_"
                                                                  : "";
        std::string args;
        for (const Parameter& p : m.parameters)
            args += std::string(args.empty() ? "" : ",") + headerType(p.type, p.byRef) + std::string(p.name);
        // The method itself returns an HRESULT, so the member's result becomes a last argument
        // passed by reference.
        if (m.result != ValueType::None)
            args += std::string(args.empty() ? "" : ",") + headerType(m.result, true) + "result";
        expected.push_back(prefix + std::string(m.name) + "(" + withoutBlanks(args) + ")");
    }
    // Comparing whole vectors catches a missing, extra or moved method, as well as a changed
    // signature.
    EXPECT_EQ(actual, expected);
}

TEST_F(WidlCompile, HeaderHasTheIdentifiersAndEnumerations) {
    // Turns a GUID into the argument list of DEFINE_GUID. 00020430-0000-0000-C000-000000000046
    // becomes 0x00020430, 0x0000, 0x0000, 0xc0,0x00, 0x00,0x00,0x00,0x00,0x00,0x46 and then the
    // closing parenthesis and semicolon.
    const auto defineGuid = [](std::string_view guid) {
        // DEFINE_GUID(name, 0x12345678, 0x1234, 0x1234, 0x12,0x34, 0x12,...)
        std::string g(guid);
        // The library holds upper-case digits and the header is searched for lower-case ones.
        std::transform(g.begin(), g.end(), g.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
        std::string out = "0x" + g.substr(0, 8) + ", 0x" + g.substr(9, 4) + ", 0x" + g.substr(14, 4) + ", ";
        // The last two groups are joined without their hyphen, giving 16 digits to be split into 8
        // bytes. The byte at index 4, the third, is the one that has a blank after its comma.
        const std::string tail = g.substr(19, 4) + g.substr(24);
        for (std::size_t i = 0; i < tail.size(); i += 2) out += (i == 0 ? "0x" : i == 4 ? ", 0x" : ",0x") + tail.substr(i, 2);
        return out + ");";
    };
    // The fixed positions rely on the order of the type infos: the interface, the coclass, then
    // the event interface. Another order would look for the wrong GUID under each name.
    const auto& infos = tavrixTypeLibrary().typeInfos;
    EXPECT_NE(header_->find("DEFINE_GUID(LIBID_KoratelTavrix3, " + defineGuid(tavrixTypeLibrary().library.guid)),
              std::string::npos);
    EXPECT_NE(header_->find("DEFINE_GUID(IID__Tavrix, " + defineGuid(infos[0].guid)), std::string::npos);
    EXPECT_NE(header_->find("DEFINE_GUID(CLSID_Tavrix, " + defineGuid(infos[1].guid)), std::string::npos);
    EXPECT_NE(header_->find("DEFINE_GUID(DIID___Tavrix, " + defineGuid(infos[2].guid)), std::string::npos);
    for (const Enumeration& e : tavrixTypeLibrary().enumerations) {
        std::string expected = "typedef enum " + std::string(e.name) + " {\n";
        // A comma follows each constant but the last, and the line breaks and indentation have to
        // match the header exactly, since nothing is stripped here.
        for (std::size_t i = 0; i < e.constants.size(); ++i)
            expected += "    " + std::string(e.constants[i].name) + " = " + std::to_string(e.constants[i].value) +
                        (i + 1 < e.constants.size() ? ",\n" : "\n");
        EXPECT_NE(header_->find(expected + "} " + std::string(e.name) + ";"), std::string::npos) << e.name;
    }
}

}  // namespace
}  // namespace tavrix::typelib
