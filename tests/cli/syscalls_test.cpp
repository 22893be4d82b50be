// Read touches a file with a few large reads, whatever its size.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "crosscheck/peer_tools.h"
#include "fixtures/picture_builder.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using test::ScratchDir;
using test::TagBuilder;

// What one traced run of the command did to one file. Failed calls count as well, and bytesRead
// sums the results the reads returned, not the sizes they asked for.
struct FileCalls {
    int opens = 0;
    int reads = 0;
    long bytesRead = 0;
    int other = 0;
};

// The system calls that name the file, from strace with descriptors decoded;
// pictures: how the command reads pictures.
FileCalls traceRead(const std::string& path, const std::string& pictures = "decode") {
    // strace writes its trace to standard error, apart from the JSON on standard output, so only
    // r.err is parsed. -f follows child processes and threads too.
    const auto r = test::runProcess(
        {"strace", "-f", "-y", "-e", "trace=file,desc", TAVRIX_CLI, "read", "--read-pictures", pictures, "--json", path});
    FileCalls calls;
    std::istringstream lines(r.err);
    std::string line;
    while (std::getline(lines, line)) {
        // The trace also holds the loader's and the libraries' files. As -y prints a descriptor's
        // path beside it, this one search finds calls made by name and calls made by descriptor.
        if (line.find(path) == std::string::npos) continue;
        if (line.find("open") != std::string::npos)
            ++calls.opens;
        else if (std::regex_search(line, std::regex(R"(\b(p?read(64|v)?)\()"))) {
            ++calls.reads;
            std::smatch count;
            // The result ends the line: "= 4096" adds 4096, while "= -1 EIO (...)" does not match,
            // so a failed read adds a call but no bytes.
            if (std::regex_search(line, count, std::regex(R"(= (\d+)$)"))) calls.bytesRead += std::stol(count[1]);
        }
        else if (!std::regex_search(line, std::regex(R"(\b(close|fstat|newfstatat|statx)\()")))
            ++calls.other;
    }
    return calls;
}

TEST(SystemCalls, ReadOpensOnceAndReadsInAHandfulOfCalls) {
    TAVRIX_REQUIRE_PEER(test::missingProgram({"strace"}));
    ScratchDir dir;
    const auto plain = dir.write("plain.mp3", TagBuilder().audioFrames(1).id3v1({.song = "s"}).bytes());
    // Growing the file appends zeros, so its last 128 bytes are no longer the ID3v1 tag. At 50 MB,
    // a reader that went through it block by block would far exceed three reads.
    std::filesystem::resize_file(plain, 50'000'000);
    fixtures::Bytes art(200'000, 0xAB);
    const auto tagged = dir.write("tagged.mp3", TagBuilder().v23().frame("TIT2", "\0t"s).frame("PRIV", art)
        .padding(1000).audioFrames(4).id3v1({.song = "s"}).bytes());
    // Audio behind 10 KB of zeros, which the search of the first frame
    // header reads past.
    const auto padded = dir.write("padded.mp3", TagBuilder().v23().frame("TIT2", "\0t"s).audio(fixtures::Bytes(10'000, 0))
        .audioFrames(400).id3v1({.song = "s"}).bytes());
    for (const auto& path : {plain, tagged, padded}) {
        for (const char* pictures : {"decode", "header", "none"}) {
            const FileCalls calls = traceRead(path, pictures);
            EXPECT_EQ(calls.opens, 1) << path << ", " << pictures;
            EXPECT_GE(calls.reads, 1) << path << ", " << pictures;
            EXPECT_LE(calls.reads, 3) << path << ", " << pictures;
            // A separate lseek or an mmap of the file would be counted here, so a read elsewhere
            // in the file has to carry its own offset, as pread does.
            EXPECT_EQ(calls.other, 0) << path << ", " << pictures;
        }
    }
}

TEST(SystemCalls, ACoverReadFromItsHeaderStaysUnread) {
    TAVRIX_REQUIRE_PEER(test::missingProgram({"strace"}));
    ScratchDir dir;
    fixtures::Bytes cover = fixtures::jpegPicture(600, 600);
    cover.resize(300'000, 0x55);  // the scan's data, which the header's checks do not read
    // TPE1 stands behind the cover, so the frame table goes on past the 300,000 bytes that the
    // header and none modes leave unread.
    const auto path = dir.write("cover.mp3", TagBuilder().v23().frame("TIT2", "\0t"s)
        .frame("APIC", fixtures::apicData("image/jpeg", 3, "front", cover)).frame("TPE1", "\0a"s)
        .padding(1000).audioFrames(4).id3v1({.song = "s"}).bytes());
    EXPECT_GE(traceRead(path).bytesRead, 300'000) << "decoded, it is read whole";
    for (const char* pictures : {"header", "none"}) {
        const FileCalls calls = traceRead(path, pictures);
        EXPECT_LE(calls.reads, 3) << pictures;
        // A tenth of the cover's size: room for the tag's other frames, the picture's header and
        // the end of the file, but not for the picture.
        EXPECT_LT(calls.bytesRead, 30'000) << pictures;
    }
}

}  // namespace
}  // namespace tavrix
