/*
 * Runs the save command on MP3 files built in scratch folders and compares the bytes left on disk
 * with an ID3v1 tag made by the fixtures. Save normally reads the file first and fills the fields
 * it is not given from what it read; with --no-read it writes the given fields alone. A file
 * without a tag grows by 128 bytes, an existing tag is replaced in place, and what stands before
 * it must not change. A value that had to be altered gives a warning and status 0, while a Read
 * that cannot go on gives an error, status 1 and an untouched file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/run_cli.h"
#include "crosscheck/peer_tools.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using fixtures::Id3v1Fields;
using fixtures::id3v1Tag;
using fixtures::readFile;
using nlohmann::json;
using namespace std::string_literals;

// An ID3v1 tag is the last 128 bytes of a file. The file must be at least that long, or the range
// would begin before its start.
Bytes lastTag(const Bytes& file) { return Bytes(file.end() - 128, file.end()); }

// Each value the tag cannot hold as given: one warning line, and the tag the
// control writes all the same.
TEST(SaveCommand, WarnsOfEachValueItCannotKeepAndWritesTheTagAllTheSame) {
    const std::string long35 = "Thirty-five characters of song name";
    const std::string comment29 = "A comment of 29 characters...";
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> warnings;  // a part of each line, in order
        Id3v1Fields written;
    };
    // Without a usable --genre the tag holds 255, so those rows name it. Genre names must match
    // exactly: "rock" is refused, but the warning offers "Rock". The comment of 29 characters fits
    // alone, yet is cut to 28 beside a track, because ID3v1.1 takes the field's last two bytes for
    // a zero and the track number. In the album, the euro sign becomes byte 80, the note, which
    // lies beyond U+FFFF, becomes two question marks and the snowman one. The last row's warnings
    // come as track, song, genre, whatever the order of the options.
    const Case cases[] = {
        {{"--genre", "Rock", "--track", "255", "--song", "Fits"}, {}, {.song = "Fits", .track = 255, .genre = 17}},
        {{"--genre", "17"}, {}, {.genre = 17}},
        {{"--genre", "(125)"}, {}, {.genre = 125}},
        {{"--genre", "255"}, {}, {.genre = 255}},
        {{"--genre", ""}, {}, {.genre = 255}},
        {{"--track", "0"}, {}, {.genre = 255}},
        {{"--genre", "Rok"}, {"Genre \"Rok\": not a name of the genre table"}, {.genre = 255}},
        {{"--genre", "rock"}, {"(the table has \"Rock\")"}, {.genre = 255}},
        {{"--genre", "200"}, {"Genre \"200\""}, {.genre = 255}},
        {{"--track", "300", "--comment", "x"}, {"Track 300: outside 1 to 255; written as 0"}, {.comment = "x", .genre = 255}},
        {{"--track", "-5"}, {"Track -5"}, {.genre = 255}},
        {{"--song", long35}, {"Song: 35 characters; the field holds 30; cut to \"" + long35.substr(0, 30) + "\""},
         {.song = long35.substr(0, 30), .genre = 255}},
        {{"--year", "19999"}, {"Year: 5 characters; the field holds 4"}, {.year = "1999", .genre = 255}},
        {{"--comment", comment29, "--track", "3"}, {"Comment: 29 characters; the field holds 28"},
         {.comment = comment29.substr(0, 28), .track = 3, .genre = 255}},
        {{"--comment", comment29}, {}, {.comment = comment29, .genre = 255}},
        {{"--artist", "Bj\xC3\xB6rk \xCE\xA9"}, {"Artist: \"\xCE\xA9\" is not in the code page; written as \"?\""},
         {.artist = "Bj\xF6rk ?", .genre = 255}},
        {{"--album", "\xE2\x82\xAC \xF0\x9F\x8E\xB5\xE2\x98\x83"}, {"Album: \"\xF0\x9F\x8E\xB5\" \"\xE2\x98\x83\" are"},
         {.album = "\x80 ???", .genre = 255}},
        {{"--song", long35, "--genre", "Nope", "--track", "999"}, {"Track 999", "Song: 35", "Genre \"Nope\""},
         {.song = long35.substr(0, 30), .genre = 255}},
    };
    for (const Case& c : cases) {
        // A new folder and an untagged file for every row, so no tag from an earlier row can be
        // found or replaced.
        ScratchDir dir;
        const Bytes audio = TagBuilder().audioFrames(2).bytes();
        const std::string path = dir.write("f.mp3", audio);
        std::vector<std::string> args = {"save", path, "--no-read"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = tavrixCli(args);
        const std::string what = c.options[0] + " " + c.options[1];
        EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
        const std::vector<std::string> lines = linesOf(r.err);
        // The count must match exactly, so a row without warnings demands an empty standard error.
        // It is an ASSERT because c.warnings is indexed by line below.
        ASSERT_EQ(lines.size(), c.warnings.size()) << what << "\n" << r.err;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].starts_with(path + ": warning: ")) << lines[i];
            EXPECT_NE(lines[i].find(c.warnings[i]), std::string::npos) << lines[i];
        }
        const Bytes saved = readFile(path);
        // Exactly one tag was added; the next two checks show that the audio before it is
        // unchanged and that the tag holds the expected fields.
        ASSERT_EQ(saved.size(), audio.size() + 128) << what;
        EXPECT_TRUE(std::equal(audio.begin(), audio.end(), saved.begin())) << what;
        EXPECT_EQ(lastTag(saved), id3v1Tag(c.written)) << what;
    }
}

TEST(SaveCommand, GenreNumbersReadBackAsTheirNames) {
    ScratchDir dir;
    const std::string path = dir.write("f.mp3", TagBuilder().audioFrames(1).bytes());
    // A genre number is accepted in parentheses too, and 4 is Disco in the genre table. The file
    // has no tag and --no-read is not given, so save also has to cope with a Read that finds
    // nothing to keep.
    ASSERT_EQ(tavrixCli({"save", path, "--genre", "(4)"}).status, 0);
    EXPECT_EQ(json::parse(tavrixCli({"read", "--json", path}).out)["Genre"], "Disco");
}

// A Read that passes over the frames of its ID3v2 tag still reads the ID3v1
// tag, so save keeps the fields it is not given; --no-read writes the given
// fields alone.
TEST(SaveCommand, KeepsTheOtherFieldsOfAFileWhoseFramesReadPassedOver) {
    for (const PassedOverTag& c : passedOverTags()) {
        SCOPED_TRACE(c.reason);
        ScratchDir dir;
        // The ID3v2 tag has only a header and padding; its version or flags are what make Read
        // pass over it. The fields to be kept are in the ID3v1 tag alone.
        const Bytes original = TagBuilder().id3v2(c.major, 0, c.flags).padding(20).audioFrames(2)
            .id3v1({.song = "Old song", .artist = "Old artist", .track = 4, .genre = 17}).bytes();
        const std::string path = dir.write("f.mp3", original);
        auto r = tavrixCli({"save", path, "--song", "New"});
        EXPECT_EQ(r.status, 0) << r.err;
        // Passing over the frames is no reason for a warning here, since the ID3v1 fields were
        // still read.
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "Saved the ID3v1.1 tag of " + path + "\n");
        Bytes saved = readFile(path);
        ASSERT_EQ(saved.size(), original.size()) << "the tag is replaced in place";
        EXPECT_TRUE(std::equal(original.begin(), original.end() - 128, saved.begin()));
        EXPECT_EQ(lastTag(saved), id3v1Tag({.song = "New", .artist = "Old artist", .track = 4, .genre = 17}));

        // Works on the file as the first save left it, where the artist, track and genre are still
        // present. They must vanish, because --no-read does not look at them.
        r = tavrixCli({"save", path, "--no-read", "--song", "Alone"});
        EXPECT_EQ(r.status, 0) << r.err;
        saved = readFile(path);
        EXPECT_TRUE(std::equal(original.begin(), original.end() - 128, saved.begin()));
        EXPECT_EQ(lastTag(saved), id3v1Tag({.song = "Alone", .genre = 255})) << "exactly the given fields";
    }
}

// A peer's own tags: mutagen writes ID3v2.4 unless asked otherwise, and with
// v1=2 an ID3v1 tag made from the same frames.
TEST(SaveCommand, KeepsTheOtherFieldsOfAFileTaggedByAPeerInId3v24) {
    TAVRIX_REQUIRE_PEER(haveMutagen() ? "" : "python3-mutagen");
    ScratchDir dir;
    const std::string path = dir.write("f.mp3", TagBuilder().audioFrames(2).bytes());
    const auto tagged = runProcess({kPython, "-c",
                                    "import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, TDRC, TRCK, TCON\nt = ID3()\n"
                                    "for f in (TIT2(encoding=3, text='Peer'), TPE1(encoding=3, text='Peer artist'),\n"
                                    "          TDRC(encoding=3, text='2001'), TRCK(encoding=3, text='2'),\n"
                                    "          TCON(encoding=3, text='Rock')):\n"
                                    "    t.add(f)\nt.save(sys.argv[1], v1=2)",
                                    path});
    ASSERT_EQ(tagged.status, 0) << tagged.err;
    const Bytes original = readFile(path);
    // The fourth byte of an ID3v2 header is the major version. Were it 3, Read would not pass over
    // the frames and the test would show something else.
    ASSERT_EQ(original[3], 4) << "mutagen wrote ID3v2.4";
    const auto r = tavrixCli({"save", path, "--song", "New"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes saved = readFile(path);
    ASSERT_EQ(saved.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end() - 128, saved.begin())) << "the ID3v2 tag stays";
    // Only the song is new. The artist, year, track and genre come from mutagen's ID3v1 tag, where
    // Rock is stored as 17.
    EXPECT_EQ(lastTag(saved),
              id3v1Tag({.song = "New", .artist = "Peer artist", .year = "2001", .track = 2, .genre = 17}));
}

// A damaged frame no longer ends Read: it raises its error once it has read
// the rest of the file, so save keeps the ID3v1 fields it is not given and
// says what Read raised. Errors that end Read where they arise, as a tag
// that runs past the end of the file, still leave the file as it was.
TEST(SaveCommand, SavesAFileWithADamagedFrameAndSaysWhatReadRaised) {
    ScratchDir dir;
    // The header declares 5000 bytes, far more than the file holds. The s suffix keeps the zero
    // byte at the start of the frame's text, which a plain literal would take for its end.
    const Bytes cut = TagBuilder().v23().declaredSize(5000).frame("TIT2", "\0t"s).audioFrames(1)
        .id3v1({.song = "Old"}).bytes();
    const std::string cutPath = dir.write("cut.mp3", cut);
    auto r = tavrixCli({"save", cutPath, "--artist", "New"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with(cutPath + ": Error 62: ")) << r.err;
    // The whole file is compared, as a failed Read must stop save before it writes anything.
    EXPECT_EQ(readFile(cutPath), cut);

    // A TXXX frame whose description has no zero byte after it: error 5.
    const Bytes damaged = TagBuilder().v23().frame("TXXX", "\0no terminator"s).padding(10).audioFrames(2)
        .id3v1({.song = "Old song", .artist = "Old artist", .track = 4, .genre = 17}).bytes();
    const std::string path = dir.write("f.mp3", damaged);
    r = tavrixCli({"save", path, "--artist", "New"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.err);
    // One warning and status 0: the error is reported, but it does not stop the save.
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_TRUE(lines[0].starts_with(path + ": warning: Read raised Error 5: Invalid procedure call or argument ("))
        << r.err;
    EXPECT_TRUE(lines[0].ends_with("; the ID3v1 fields it read are saved")) << r.err;
    // The damaged frame stays as it was, since only the last 128 bytes are replaced. The bytes
    // returned by readFile live until the end of this statement, so the iterator into them is
    // valid.
    EXPECT_TRUE(std::equal(damaged.begin(), damaged.end() - 128, readFile(path).begin()));
    EXPECT_EQ(lastTag(readFile(path)), id3v1Tag({.song = "Old song", .artist = "New", .track = 4, .genre = 17}));
}

// Names are bytes on Linux: one that is not UTF-8 is opened as given.
TEST(SaveCommand, ReadsAndSavesAFileWhoseNameIsNotUtf8) {
    ScratchDir dir;
    // The same byte E9 is used in two ways: in the tag it is an é of the code page, and in the
    // file name below it is a byte that forms no valid UTF-8.
    const Bytes original = TagBuilder().audioFrames(1).id3v1({.song = "Caf\xE9"}).bytes();
    const std::string path = dir.write("caf\xE9.mp3", original);
    auto r = tavrixCli({"read", "--json", path});
    ASSERT_EQ(r.status, 0) << r.err;
    // JSON is UTF-8, so the tag's one byte E9 comes out as the two bytes C3 A9.
    EXPECT_EQ(json::parse(r.out)["Song"], "Caf\xC3\xA9");

    r = tavrixCli({"save", path, "--artist", "Someone"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The song was not given, so it went from the tag to text and back, and must end as the same
    // single byte.
    EXPECT_EQ(lastTag(readFile(path)), id3v1Tag({.song = "Caf\xE9", .artist = "Someone", .genre = 255}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"caf\xE9.mp3"}) << "no file of another name was made";
}

}  // namespace
}  // namespace tavrix::test
