/*
 * Runs the tavrix command on small files built in a scratch folder and checks its exit status,
 * standard output and standard error. Status 0 means that the command did its work, 1 that a file
 * or text failed, and 2 that the command line itself was wrong. Results of read are mostly checked
 * through its JSON lines, one object for each file, and what save wrote is checked by a second run
 * that reads the file back. Tests that need names relative to a folder start the program there
 * through tavrixCliIn; the others pass full paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/run_cli.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;
using nlohmann::json;

// The program run in dir, for names that only make sense relative to it.
ProcessResult tavrixCliIn(const std::string& dir, std::vector<std::string> args) {
    // env -C changes to dir before it starts the program, so the test's own working directory
    // stays as it is. TAVRIX_CLI has to be an absolute path, because a relative one would be
    // looked up from dir.
    args.insert(args.begin(), {"env", "-C", dir, TAVRIX_CLI});
    return runProcess(args);
}

// json::parse throws on a line that is not one whole JSON value, so stray text on standard output
// fails the calling test.
std::vector<json> jsonLines(const std::string& out) {
    std::vector<json> objects;
    for (const std::string& line : linesOf(out)) objects.push_back(json::parse(line));
    return objects;
}

TEST(CommandLine, ReadJsonOfAFourMegabyteFileWithoutId3v2) {
    ScratchDir dir;
    const auto path = dir.write("big.mp3", fixtures::mpegFrame(0xFFFB9064, 4));
    // The bytes that resize_file adds are zeros, so the end of the file holds no ID3v1 tag.
    std::filesystem::resize_file(path, 4000000);
    const auto r = tavrixCli({"read", "--json", path});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(linesOf(r.out).size(), 1u) << "one file, one line";
    const json j = json::parse(r.out);
    // These values come from the header word FFFB9064. Its third byte, 90, holds bitrate index 9
    // and sampling index 0, which are 128 kbit/s and 44100 Hz in MPEG-1 Layer III. Its last byte,
    // 64, is 01 10 0 1 00 in bits: mode 1, the original bit set, emphasis 0.
    EXPECT_EQ(j["MPEGVersion"], 1);
    EXPECT_EQ(j["Layer"], 3);
    EXPECT_EQ(j["Bitrate"], 128);
    EXPECT_EQ(j["Frequency"], 44100);
    EXPECT_EQ(j["Mode"], 1);
    EXPECT_EQ(j["Original"], true);
    EXPECT_EQ(j["Emphasis"], 0);
    EXPECT_EQ(j["Length"], 250);  // 4,000,000 bytes at 16,000 bytes a second
    EXPECT_EQ(j["HaveTag"], 0);
    // Events is printed even when it is empty, while Error and Stopped are left out when there is
    // nothing to tell. A reader of the JSON has to test for those two keys.
    EXPECT_EQ(j["Events"], json::array());
    EXPECT_FALSE(j.contains("Error"));
    EXPECT_FALSE(j.contains("Stopped"));
}

TEST(CommandLine, ReadPrintsJsonLinesKeepingEveryCharacterAndReportsStopsAndErrors) {
    ScratchDir dir;
    // The zero bytes matter here: the first one in TIT2 is the encoding byte, the last one ends
    // the text and is not part of the value. MCDI has a zero in its middle, so both this literal
    // and the one compared below need the s suffix.
    const auto good = dir.write("good.mp3", TagBuilder().v23().frame("TIT2", "\0Title\0"s).frame("MCDI", "\1\0\2"s)
        .padding(10).audioFrames(1).id3v1({.song = "  Song  ", .genre = 17}).bytes());
    const auto v4 = dir.write("v4.mp3", TagBuilder().id3v2(4).padding(10).audioFrames(1).bytes());
    const auto missing = dir.file("missing.mp3");
    const auto r = tavrixCli({"read", "--json", "--no-trim", good, v4, missing});
    // One failed file is enough for status 1, yet each of the three files still gets its line.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(missing + ": Error 53: File not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(v4 + ": ID3v2.4 tag: this control reads ID3v2.3 tags; Error event 100"), std::string::npos)
        << r.err;
    const std::vector<json> j = jsonLines(r.out);
    ASSERT_EQ(j.size(), 3u) << r.out;
    EXPECT_EQ(j[0]["Song"], "  Song  ");
    EXPECT_EQ(j[0]["Trim"], false);
    EXPECT_EQ(j[0]["TextFrames"], json::parse(R"([{"Label":"TIT2","Value":"Title"}])"));
    EXPECT_EQ(j[0]["MCDI"], "\1\0\2"s);
    EXPECT_EQ(j[1]["Events"], json::parse("[100]"));
    // HaveTag counts a tag that is there, even if its frames were not read: 2 for this file with
    // an ID3v2 tag alone, 3 in the next test where an ID3v1 tag follows, 0 where there is neither.
    EXPECT_EQ(j[1]["HaveTag"], 2);
    EXPECT_TRUE(j[1]["Stopped"].get<std::string>().starts_with("ID3v2.4 tag: this control reads ID3v2.3 tags"));
    // A failed Read keeps the properties as it left them beside its error.
    EXPECT_EQ(j[2]["Filename"], missing);
    EXPECT_EQ(j[2]["HaveTag"], 0);
    EXPECT_EQ(j[2]["Error"]["Number"], 53);
    EXPECT_EQ(j[2]["Error"]["Description"], "File not found");
    EXPECT_TRUE(j[2]["Error"]["Detail"].is_string());
}

// The frames of such a tag are not read; everything behind the tag is.
TEST(CommandLine, ReadSaysWhyTheFramesOfATagOfAnotherKindWereNotRead) {
    for (const PassedOverTag& c : passedOverTags()) {
        ScratchDir dir;
        // The title in the frame and the title in the ID3v1 tag differ, so the output shows which
        // of them was read.
        const auto path = dir.write("f.mp3", TagBuilder().id3v2(c.major, 0, c.flags).frame("TIT2", "\0Framed"s)
            .padding(10).audioFrames(1).id3v1({.song = "Behind"}).bytes());
        const std::string stopped = c.reason + "; its frames were not read";
        auto r = tavrixCli({"read", path});
        EXPECT_EQ(r.status, 0) << r.err;
        // The whole of standard error is compared, so a second message would fail the test as
        // well. The status stays 0: a tag passed over is not a failed read.
        EXPECT_EQ(r.err, path + ": " + stopped + "\n");
        const std::vector<std::string> lines = linesOf(r.out);
        // Both ends of the line are matched and not what lies between them, so the width of the
        // name column may change.
        const auto isStopped = [&](const std::string& l) { return l.starts_with("Stopped ") && l.ends_with(stopped); };
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isStopped), 1) << r.out;
        EXPECT_EQ(r.out.find("Framed"), std::string::npos) << "the frames are not read";

        r = tavrixCli({"read", "--json", path});
        const json j = json::parse(r.out);
        EXPECT_EQ(j["Stopped"], stopped);
        EXPECT_EQ(j["Song"], "Behind");
        EXPECT_EQ(j["HaveTag"], 3);
        EXPECT_EQ(j["Bitrate"], 128);
        EXPECT_EQ(j["TextFrames"], json::array());
    }
}

TEST(CommandLine, AFailedReadShowsItsErrorAndNoListing) {
    ScratchDir dir;
    const auto good = dir.write("good.mp3", TagBuilder().audioFrames(1).id3v1({.song = "Fine"}).bytes());
    const auto missing = dir.file("missing.mp3");
    // The good file stands between two failed ones, so a separator printed for a failure would
    // show: before the listing it breaks the starts_with check, and an empty line elsewhere is
    // found by the search for two newlines. With --json a failed file does get its line.
    const auto r = tavrixCli({"read", missing, good, missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(linesOf(r.err).size(), 2u) << r.err;
    EXPECT_TRUE(r.err.starts_with(missing + ": Error 53: File not found")) << r.err;
    EXPECT_TRUE(r.out.starts_with("Filename")) << r.out;
    EXPECT_NE(r.out.find("\"Fine\""), std::string::npos);
    EXPECT_EQ(r.out.find("\n\n"), std::string::npos) << "no blank listing for the failed files";
    EXPECT_EQ(r.out.find("Error"), std::string::npos);
}

TEST(CommandLine, ListingNamesTheEnumerations) {
    // No file is named, so the one that read falls back on must have joint stereo, both tags and a
    // TIT2 frame for these names to appear.
    const auto r = tavrixCli({"read"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("modeJointStereo"), std::string::npos);
    EXPECT_NE(r.out.find("tagID3Both"), std::string::npos);
    EXPECT_NE(r.out.find("TIT2"), std::string::npos);
}

TEST(CommandLine, SaveSetsThePropertiesAsARunTimeHost) {
    ScratchDir dir;
    const auto path = dir.write("f.mp3", TagBuilder().audioFrames(2).id3v1({.song = "Old", .artist = "Kept"}).bytes());
    // The -5 is taken as the value of --track although it begins with a dash. It lies outside 1 to
    // 255 and is therefore written as 0.
    auto r = tavrixCli({"save", path, "--song", "New", "--track", "-5", "--genre", "Rock"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = tavrixCli({"read", "--json", path});
    const json j = json::parse(r.out);
    EXPECT_EQ(j["Song"], "New");
    EXPECT_EQ(j["Artist"], "Kept") << "the file was read first";
    EXPECT_EQ(j["Track"], 0);
    EXPECT_EQ(j["Genre"], "Rock");

    // Without the read, the fields that are not given start out empty, and Save writes them so:
    // the artist kept above is lost here.
    ASSERT_EQ(tavrixCli({"save", path, "--no-read", "--album", "Only"}).status, 0);
    const json k = json::parse(tavrixCli({"read", "--json", path}).out);
    EXPECT_EQ(k["Album"], "Only");
    EXPECT_EQ(k["Artist"], "");
}

TEST(CommandLine, ErrorsNameTheirFile) {
    // Each reference is replaced and the rest is copied, with nothing put between the parts: (17)
    // gives Rock, (RX) gives Remix, and the x follows.
    auto r = tavrixCli({"tcon", "(17)(RX)x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "RockRemixx\n");
    r = tavrixCli({"tcon", "(Rock)"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error 13: Type mismatch (DecodeTCON, reference (Rock): expected a genre number, CR or RX)\n");

    ScratchDir dir;
    const std::string absent = dir.file("absent.mp3");
    // With --no-read the error has to come from the saving, not from a read before it.
    r = tavrixCli({"save", absent, "--no-read"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with(absent + ": Error 53: File not found")) << r.err;
    const std::string tiny = dir.write("tiny.mp3", fixtures::Bytes(57, 0));
    r = tavrixCli({"save", tiny, "--no-read", "--song", "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with(tiny + ": Error 63: Bad record number")) << r.err;
    EXPECT_EQ(r.out, "");
    // The detail says where, after the standard text.
    r = tavrixCli({"read", tiny});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, tiny + ": Error 63: Bad record number (ID3v1 phase, byte 0: expected a file of at least 128 "
                            "bytes, found 57)\n");
    EXPECT_EQ(r.out, "");
}

TEST(CommandLine, UsageHelpAndVersion) {
    enum Stream { Out, Err };
    struct Case {
        std::vector<std::string> args;
        int status;
        Stream stream;
        std::string shown;  // a part of what the stream holds
    };
    // Each case needs at least one argument, because the loop names the case by args.front().
    const Case cases[] = {
        {{"--help"}, 0, Out, "Usage: tavrix [OPTIONS] [SUBCOMMAND]"},
        {{"-h"}, 0, Out, "dispatch"},
        {{"read", "--help"}, 0, Out, "Usage: tavrix read"},
        {{"save", "--help"}, 0, Out, "Usage: tavrix save"},
        {{"tcon", "--help"}, 0, Out, "Usage: tavrix tcon"},
        {{"typelib", "--help"}, 0, Out, "Usage: tavrix typelib"},
        {{"about", "--help"}, 0, Out, "Usage: tavrix about"},
        {{"dispatch", "--help"}, 0, Out, "putref NAME"},
        {{"--version"}, 0, Out, "tavrix " TAVRIX_VERSION "\n"},
        // Options that cannot go together.
        {{"read", "--summary", "--json"}, 2, Err, "excludes"},
        {{"read", "--json", "--summary"}, 2, Err, "excludes"},
        {{"read", "--summary", "--pictures", "dir"}, 2, Err, "excludes"},
        // An option without its value.
        {{"read", "a.mp3", "--pictures"}, 2, Err, "--pictures"},
        {{"save", "f", "--track"}, 2, Err, "--track"},
        {{"about", "--png"}, 2, Err, "--png"},
        // Unknown words and wrong values.
        {{"frobnicate"}, 2, Err, "frobnicate"},
        {{"read", "--bogus"}, 2, Err, "--bogus"},
        {{"--json"}, 2, Err, "--json"},
        {{"save"}, 2, Err, "FILE is required"},
        {{"save", "f", "--track", "x"}, 2, Err, "--track"},
        {{"save", "f", "--track", "40000"}, 2, Err, "40000"},
        {{"tcon"}, 2, Err, "TEXT is required"},
        {{"tcon", "a", "b"}, 2, Err, "b"},
        {{"typelib", "extra"}, 2, Err, "extra"},
        {{"dispatch", "--run"}, 2, Err, "--run"},
    };
    for (const Case& c : cases) {
        const auto r = tavrixCli(c.args);
        const std::string what = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        const std::string& stream = c.stream == Out ? r.out : r.err;
        EXPECT_NE(stream.find(c.shown), std::string::npos) << what << "\n" << stream;
        // A usage error leaves standard output empty, so a script never takes it for a result.
        // Only the tail of the hint is matched, since the name of the command may stand before
        // --help.
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << what;
            EXPECT_NE(r.err.find("--help' for the usage"), std::string::npos) << what << "\n" << r.err;
        }
    }
}

TEST(CommandLine, WithoutArgumentsReadsTheDemoFile) {
    const auto r = tavrixCli({});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("Filename")) << r.out;
    // The closing quote belongs to the match: the file name is printed in quotes and has to end in
    // demo.mp3.
    EXPECT_NE(r.out.find("demo.mp3\""), std::string::npos);
}

TEST(CommandLine, FilesAndOptionsMayComeInAnyOrder) {
    ScratchDir dir;
    // Each file carries its own name as its song, so the songs printed tell which files were read
    // and in what order.
    for (const char* name : {"a", "b", "c", "-5"})
        dir.write(name, TagBuilder().audioFrames(1).id3v1({.song = name}).bytes());
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> songs;  // in the order of the lines printed
    };
    const Case cases[] = {
        {{"read", "a", "--json", "b", "c"}, {"a", "b", "c"}},
        {{"read", "--json", "a", "--no-trim", "b"}, {"a", "b"}},
        {{"read", "c", "b", "a", "--json"}, {"c", "b", "a"}},
        // The value of an option is never a file: no file is named "pics".
        {{"read", "a", "--pictures", "pics", "c", "--json"}, {"a", "c"}},
        {{"read", "a", "--pictures=pics", "c", "--json"}, {"a", "c"}},
        // A negative number is a file, where it stands.
        {{"read", "a", "-5", "b", "--json"}, {"a", "-5", "b"}},
        {{"read", "--json", "-5", "a"}, {"-5", "a"}},
    };
    for (const Case& c : cases) {
        // The names have to stay relative: with a folder in front, -5 would no longer begin with a
        // dash and the case would test nothing.
        const auto r = tavrixCliIn(dir.path(), c.args);
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        ASSERT_EQ(r.status, 0) << line << "\n" << r.err;
        std::vector<std::string> songs;
        for (const json& j : jsonLines(r.out)) songs.push_back(j["Song"]);
        EXPECT_EQ(songs, c.songs) << line;
    }
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    ScratchDir dir;
    dir.write("-odd.mp3", TagBuilder().audioFrames(1).id3v1({.song = "Odd"}).bytes());
    dir.write("--json", TagBuilder().audioFrames(1).id3v1({.song = "Flag"}).bytes());
    // The same word stands on both sides of the double dash: the first --json is the option that
    // makes the output JSON, the second is a file, and its song Flag proves that it was read.
    auto r = tavrixCliIn(dir.path(), {"read", "--json", "--", "-odd.mp3", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<json> j = jsonLines(r.out);
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["Song"], "Odd");
    EXPECT_EQ(j[1]["Song"], "Flag");

    // Options go before the double dash; behind it, --song would be taken for a file name.
    r = tavrixCliIn(dir.path(), {"save", "--song", "Even", "--", "-odd.mp3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json::parse(tavrixCliIn(dir.path(), {"read", "--json", "--", "-odd.mp3"}).out)["Song"], "Even");
}

}  // namespace
}  // namespace tavrix::test
