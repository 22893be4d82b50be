/*
 * Builds small MP3 files whose last 128 bytes are an ID3v1 tag or a near miss, reads them through
 * the control and compares the fields it reports. TagBuilder lays out the ordinary tags; where
 * single bytes matter, rawTag fills the block and withTag puts it behind one audio frame. Trim is
 * set before the read, so that it applies to the fields being read.
 */
#include <gtest/gtest.h>

#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

// An audio frame, then the 128 tag bytes as given.
fixtures::Bytes withTag(const fixtures::Bytes& tag) { return TagBuilder().audioFrames(1).tail(tag).bytes(); }

// Bytes not given stay zero, so their fields read as empty. The copy has no bound: body must not
// exceed 128 bytes.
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

    // Thirty characters fill the comment field, leaving no zero byte and track byte at its end.
    // The same control reads again, so the 7 from the first file must give way to 0.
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
    // The first test reads a name for 125, so 126 is the first index past the names and 255 the
    // largest a byte holds.
    for (int genre : {126, 200, 255}) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", TagBuilder().audioFrames(1).id3v1({.genre = genre}).bytes())), 0);
        EXPECT_EQ(c.control.get_Genre(), u"");
    }
}

TEST(Id3v1, NoTagLeavesTheFieldsEmpty) {
    ScratchDir dir;
    // One marker differs from "TAG" only in case, the other only in its last letter.
    for (const char* marker : {"tag", "TAX"}) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", withTag(rawTag(std::string(marker) + "Song")))), 0);
        EXPECT_EQ(c.control.get_HaveTag(), tagNone);
        EXPECT_EQ(c.control.get_Song(), u"");
    }
}

// Writers end a field with a zero byte and may leave an older text behind
// it: every field, the comment of both forms too, ends at its first zero
// byte, and Trim then takes the blanks off both ends of what is left.
TEST(Id3v1, EachFieldEndsAtItsFirstZeroByte) {
    using namespace std::string_view_literals;
    fixtures::Bytes v1 = rawTag("TAG"sv);
    const auto put = [&](int offset, std::string_view bytes) {
        std::copy(bytes.begin(), bytes.end(), v1.begin() + offset);
    };
    put(3, " Name \0word  "sv);
    put(33, "Band\0Old band"sv);
    put(63, "\0Album left over"sv);
    // The escape stops before 9, which is no octal digit: the four bytes are 1, 9, zero, 9.
    put(93, "19\09"sv);
    // Cut to 30 bytes, the text covers 97 to 126 and spares the genre at 127. Byte 125 is then the
    // letter l, not zero, so Track is 0.
    put(97, "Note\0an old comment that is long"sv.substr(0, 30));
    fixtures::Bytes v11 = v1;
    std::copy_n("Note\0old\0\0", 10, v11.begin() + 97);
    // Zero at 125 and nonzero at 126 mark the form with a track.
    v11[125] = 0;
    v11[126] = 9;
    struct Case {
        const fixtures::Bytes* tag;
        VBool trim;
        std::u16string_view song, comment;
        Integer track;
    };
    const Case cases[] = {
        {&v1, VTrue, u"Name", u"Note", 0},
        {&v1, VFalse, u" Name ", u"Note", 0},
        {&v11, VTrue, u"Name", u"Note", 9},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        ControlOnDisk c;
        c.control.put_Trim(k.trim);
        EXPECT_EQ(c.read(dir.write("f.mp3", withTag(*k.tag))), 0);
        EXPECT_EQ(c.control.get_Song(), k.song) << k.trim;
        EXPECT_EQ(c.control.get_Artist(), u"Band");
        EXPECT_EQ(c.control.get_Album(), u"");
        EXPECT_EQ(c.control.get_Year(), u"19");
        EXPECT_EQ(c.control.get_Comment(), k.comment);
        EXPECT_EQ(c.control.get_Track(), k.track);
    }
}

TEST(Id3v1, BytesBecomeWindows1252Characters) {
    ScratchDir dir;
    ControlOnDisk c;
    // Byte 0x80 tells Windows-1252, where it is the euro sign, from ISO-8859-1, where it is a
    // control character.
    EXPECT_EQ(c.read(dir.write("f.mp3", TagBuilder().audioFrames(1).id3v1({.song = "Caf\xE9 \x80"}).bytes())), 0);
    EXPECT_EQ(c.control.get_Song(), u"Caf\u00E9 \u20AC");
}

}  // namespace
}  // namespace tavrix::test
