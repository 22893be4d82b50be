// The batch mode of the command-line host: every file read as a host reads
// it, one line of totals.
#include <gtest/gtest.h>

#include "fixtures/tag_builder.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using fixtures::TagBuilder;

// A file with an entry in every list, an MCDI frame and an ID3v1.1 tag.
Bytes everyList() {
    return TagBuilder()
        .v23()
        .frame("TIT2", std::string("\0Title\0", 7))
        .listFrames()
        .frame("MCDI", std::string("\x01\x02", 2))
        .padding(64)
        .audioFrames(4)
        .id3v1({"Song", "Artist", "Album", "1999", "Comment", 3, 17})
        .bytes();
}

TEST(SummaryRead, CountsTheFilesReadAndTheFilesThatFailed) {
    test::ScratchDir dir;
    fixtures::writeFile(dir.file("a.mp3"), everyList());
    fixtures::writeFile(dir.file("b.mp3"), TagBuilder().audioFrames(2).bytes());
    fixtures::writeFile(dir.file("short.mp3"), Bytes{'I', 'D', '3', 3});  // header cut short: error 62
    // A later IPLS pair without its person's terminator makes routing fail: error 5.
    fixtures::writeFile(dir.file("cut.mp3"),
                        TagBuilder().v23().frame("IPLS", std::string("\0producer\0P", 11)).audioFrames(2).bytes());

    struct Case {
        std::vector<std::string> files;
        int status;
        std::string out;
        std::vector<std::string> errors;  // each failing file named with its error number
    };
    const Case cases[] = {
        {{"a.mp3", "b.mp3"}, 0, "2 files read, 0 failed\n", {}},
        {{"a.mp3", "missing.mp3", "short.mp3", "b.mp3", "cut.mp3"},
         1,
         "2 files read, 3 failed\n",
         {"missing.mp3: Error 53", "short.mp3: Error 62", "cut.mp3: Error 5"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{TAVRIX_CLI, "read", "--summary"};
        for (const std::string& f : c.files) argv.push_back(dir.file(f));
        const auto result = test::runProcess(argv);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
        for (const std::string& e : c.errors) EXPECT_NE(result.err.find(e), std::string::npos) << result.err;
        if (c.errors.empty()) {
            EXPECT_EQ(result.err, "");
        }
    }
}

}  // namespace
}  // namespace tavrix
