#include <gtest/gtest.h>

#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

// An audio frame, then the 128 tag bytes as given.
fixtures::Bytes withTag(const fixtures::Bytes& tag) { return TagBuilder().audioFrames(1).tail(tag).bytes(); }

fixtures::Bytes rawTag(std::string_view body) {
    fixtures::Bytes tag(128, 0);
    std::copy(body.begin(), body.end(), tag.begin());
    return tag;
}

TEST(Id3v1, ReadsBothForms) {
    ScratchDir dir;
    ControlOnDisk c;
    EXPECT_EQ(c.read(dir.write("f.mp3", TagBuilder().audioFrames(1).id3v1({.song = "Title", .artist = "Band",
        .album = "Record", .year = "1999", .comment = "short", .track = 7, .genre = 125}).bytes())), 0);
    const Tavrix& t = c.control;
    EXPECT_EQ(t.get_HaveTag(), tagID3v1);
    EXPECT_EQ(t.get_Song(), u"Title");
    EXPECT_EQ(t.get_Artist(), u"Band");
    EXPECT_EQ(t.get_Album(), u"Record");
    EXPECT_EQ(t.get_Year(), u"1999");
    EXPECT_EQ(t.get_Comment(), u"short");
    EXPECT_EQ(t.get_Track(), 7);
    EXPECT_EQ(t.get_Genre(), u"Dance Hall");

    const std::string thirty(30, 'c');
    EXPECT_EQ(c.read(dir.write("g.mp3", TagBuilder().audioFrames(1).id3v1({.comment = thirty, .genre = 17}).bytes())), 0);
    EXPECT_EQ(c.control.get_Comment(), ascii(thirty));
    EXPECT_EQ(c.control.get_Track(), 0);
    EXPECT_EQ(c.control.get_Genre(), u"Rock");
}

TEST(Id3v1, ShortCommentWithoutTrackReadsAsVersion11WithTrack0) {
    ScratchDir dir;
    ControlOnDisk c;
    EXPECT_EQ(c.read(dir.write("f.mp3", TagBuilder().audioFrames(1).id3v1({.comment = "hello", .track = 0}).bytes())), 0);
    EXPECT_EQ(c.control.get_Comment(), u"hello");
    EXPECT_EQ(c.control.get_Track(), 0);
}

TEST(Id3v1, GenreBytesBeyondTheNamesGiveEmptyNames) {
    ScratchDir dir;
    for (int genre : {126, 200, 255}) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", TagBuilder().audioFrames(1).id3v1({.genre = genre}).bytes())), 0);
        EXPECT_EQ(c.control.get_Genre(), u"");
    }
}

TEST(Id3v1, NoTagLeavesTheFieldsEmpty) {
    ScratchDir dir;
    for (const char* marker : {"tag", "TAX"}) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", withTag(rawTag(std::string(marker) + "Song")))), 0);
        EXPECT_EQ(c.control.get_HaveTag(), tagNone);
        EXPECT_EQ(c.control.get_Song(), u"");
    }
}

TEST(Id3v1, NulsAreStrippedAlwaysSpacesOnlyWithTrim) {
    using namespace std::string_view_literals;
    // Song: leading NUL, a name, an inner NUL, a word, trailing spaces then NULs.
    const auto tag = rawTag("TAG\0Name\0word  "sv);
    ScratchDir dir;
    const auto path = dir.write("f.mp3", withTag(tag));
    struct Case {
        VBool trim;
        std::string_view song;
    };
    for (const Case& k : {Case{VTrue, "Name\0word"sv}, Case{VFalse, "Name\0word  "sv}, Case{5, "Name\0word  "sv}}) {
        ControlOnDisk c;
        c.control.put_Trim(k.trim);
        EXPECT_EQ(c.read(path), 0);
        EXPECT_EQ(c.control.get_Song(), bytesText(k.song)) << k.trim;
    }
}

TEST(Id3v1, NulsInsideTrailingSpacesStay) {
    using namespace std::string_view_literals;
    ScratchDir dir;
    ControlOnDisk c;
    EXPECT_EQ(c.read(dir.write("f.mp3", withTag(rawTag("TAGab \0 "sv)))), 0);
    // NULs go first and once: "ab \0 " loses the trailing blank, keeps the NUL.
    EXPECT_EQ(c.control.get_Song(), bytesText("ab \0"sv));
}

TEST(Id3v1, BytesBecomeWindows1252Characters) {
    ScratchDir dir;
    ControlOnDisk c;
    EXPECT_EQ(c.read(dir.write("f.mp3", TagBuilder().audioFrames(1).id3v1({.song = "Caf\xE9 \x80"}).bytes())), 0);
    EXPECT_EQ(c.control.get_Song(), u"Caf\u00E9 \u20AC");
}

}  // namespace
}  // namespace tavrix::test
