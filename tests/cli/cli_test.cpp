#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using nlohmann::json;
using test::runProcess;
using test::ScratchDir;
using test::TagBuilder;

test::ProcessResult tavrixCli(std::vector<std::string> args) {
    args.insert(args.begin(), TAVRIX_CLI);
    return runProcess(args);
}

TEST(CommandLine, ReadJsonOfAFourMegabyteFileWithoutId3v2) {
    ScratchDir dir;
    const auto path = dir.write("big.mp3", fixtures::mpegFrame(0xFFFB9064, 4));
    std::filesystem::resize_file(path, 4000000);
    const auto r = tavrixCli({"read", "--json", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["MPEGVersion"], 1);
    EXPECT_EQ(j["Layer"], 3);
    EXPECT_EQ(j["Bitrate"], 128);
    EXPECT_EQ(j["Frequency"], 44100);
    EXPECT_EQ(j["Mode"], 1);
    EXPECT_EQ(j["Original"], true);
    EXPECT_EQ(j["Emphasis"], 0);
    EXPECT_EQ(j["Length"], 249);
    EXPECT_EQ(j["HaveTag"], 0);
    EXPECT_EQ(j["Events"], json::array());
    EXPECT_FALSE(j.contains("Error"));
}

TEST(CommandLine, ReadKeepsEveryCharacterAndReportsEventsAndErrors) {
    ScratchDir dir;
    const auto good = dir.write("good.mp3", TagBuilder().v23().frame("TIT2", "\0Title\0"s).frame("MCDI", "\1\0\2"s)
        .padding(10).audioFrames(1).id3v1({.song = "  Song  ", .genre = 17}).bytes());
    const auto v4 = dir.write("v4.mp3", TagBuilder().id3v2(4).padding(10).audioFrames(1).bytes());
    const auto missing = dir.file("missing.mp3");
    const auto r = tavrixCli({"read", "--json", "--no-trim", good, v4, missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("53"), std::string::npos) << r.err;
    const json j = json::parse(r.out);
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0]["Song"], "  Song  ");
    EXPECT_EQ(j[0]["Trim"], false);
    EXPECT_EQ(j[0]["TextFrames"], json::parse(R"([{"Label":"TIT2","Value":"Title\u0000"}])"));
    EXPECT_EQ(j[0]["MCDI"], "\1\0\2"s);
    EXPECT_EQ(j[1]["Events"], json::parse("[100]"));
    EXPECT_EQ(j[1]["HaveTag"], 2);
    EXPECT_EQ(j[2]["Error"], json::parse(R"({"Number":53,"Description":"File not found"})"));
    EXPECT_EQ(j[2]["Filename"], missing);
}

TEST(CommandLine, ListingNamesTheEnumerations) {
    const auto r = tavrixCli({"read"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("modeJointStereo"), std::string::npos);
    EXPECT_NE(r.out.find("tagID3Both"), std::string::npos);
    EXPECT_NE(r.out.find("TIT2"), std::string::npos);
}

TEST(CommandLine, SaveSetsThePropertiesAsARunTimeHost) {
    ScratchDir dir;
    const auto path = dir.write("f.mp3", TagBuilder().audioFrames(2).id3v1({.song = "Old", .artist = "Kept"}).bytes());
    auto r = tavrixCli({"save", path, "--song", "New", "--track", "-5", "--genre", "Rock"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = tavrixCli({"read", "--json", path});
    const json j = json::parse(r.out);
    EXPECT_EQ(j["Song"], "New");
    EXPECT_EQ(j["Artist"], "Kept") << "the file was read first";
    EXPECT_EQ(j["Track"], 0);
    EXPECT_EQ(j["Genre"], "Rock");

    ASSERT_EQ(tavrixCli({"save", path, "--no-read", "--album", "Only"}).status, 0);
    const json k = json::parse(tavrixCli({"read", "--json", path}).out);
    EXPECT_EQ(k["Album"], "Only");
    EXPECT_EQ(k["Artist"], "");
}

TEST(CommandLine, TconAndUsageAndErrors) {
    auto r = tavrixCli({"tcon", "(17)(RX)x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "RockRemixx\n");
    r = tavrixCli({"tcon", "(Rock)"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error 13: Type mismatch\n");
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"frobnicate"}, {"read", "--bogus"}, {"save"}, {"save", "f", "--track"}, {"save", "f", "--track", "x"},
             {"save", "f", "--track", "40000"}, {"tcon"}}) {
        r = tavrixCli(bad);
        EXPECT_EQ(r.status, 2) << bad[0];
        EXPECT_NE(r.err.find("usage"), std::string::npos);
    }
    ScratchDir dir;
    r = tavrixCli({"save", dir.file("absent.mp3"), "--no-read"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error 53: File not found\n");
}

}  // namespace
}  // namespace tavrix
