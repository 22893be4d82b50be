// `tavrix save --genre N` with a number past the genre table's names (0 to
// 125): the tag holds no name for it, so the byte written is not the one
// given, and the warning says both. The number indexes nothing: under the
// sanitizers' build a read past the table ends the program.
#include <gtest/gtest.h>

#include <regex>

#include "cli/run_cli.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

TEST(SaveGenre, ANumberWithoutANameIsWarnedOfWithTheByteWritten) {
    struct Case {
        std::string given;
        bool warned;  // 255 is the tag's own "no genre": written as given
    };
    const Case cases[] = {{"126", true}, {"200", true}, {"254", true}, {"(126)", true}, {"255", false}};
    for (const Case& c : cases) {
        ScratchDir dir;
        // The file's tag says Rock (17): the save is read first, as by default.
        const Bytes original = TagBuilder().audioFrames(2).id3v1({.song = "Old", .genre = 17}).bytes();
        const std::string path = dir.write("f.mp3", original);
        const ProcessResult r = tavrixCli({"save", "--genre", c.given, path});
        ASSERT_EQ(r.status, 0) << c.given << "\n" << r.err;

        const Bytes saved = fixtures::readFile(path);
        ASSERT_EQ(saved.size(), original.size()) << c.given << ": the tag is replaced in place";
        const int written = saved.back();
        EXPECT_EQ(written, 255) << c.given << ": no name of the table, so no genre";
        const std::vector<std::string> lines = linesOf(r.err);
        if (!c.warned) {
            EXPECT_TRUE(lines.empty()) << c.given << "\n" << r.err;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.given << "\n" << r.err;
        EXPECT_TRUE(lines[0].starts_with(path + ": warning: ")) << lines[0];
        EXPECT_NE(lines[0].find("\"" + c.given + "\""), std::string::npos) << "the value given: " << lines[0];
        const std::regex byte("(^|[^0-9])" + std::to_string(written) + "([^0-9]|$)");
        EXPECT_TRUE(std::regex_search(lines[0], byte)) << "the byte written: " << lines[0];
    }
}

}  // namespace
}  // namespace tavrix::test
