// Files of exactly the sizes at which a part of the file fits or is cut by one
// byte: the ID3v2 header, the first frame header, a frame's data, the MPEG
// header behind the tag, and the 128 bytes of the ID3v1 tag; for Read and Save.
#include <gtest/gtest.h>

#include <string>

#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;
using fixtures::bytesOf;

Bytes firstBytes(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

Bytes joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An ID3v2.3 tag of 4 bytes of padding (the scan stops at its zero byte),
// then an MPEG 1 Layer III header at AudioStart 14: 18 bytes in all.
const Bytes kPaddingThenHeader = TagBuilder().v23().padding(4).audio(fixtures::mpegFrame(0xFFFB9064, 4)).bytes();
// One TIT2 frame of 3 data bytes (the frame ends at byte 23), then a 4-byte
// MPEG header at AudioStart 23: 27 bytes in all.
const Bytes kOneFrameThenHeader =
    TagBuilder().v23().frame("TIT2", "\0ab"s).audio(fixtures::mpegFrame(0xFFFB9064, 4)).bytes();
const Bytes kTagOnly = fixtures::id3v1Tag({.song = "Song", .track = 3, .genre = 17});

TEST(BoundarySizes, ReadFailsWhereThePartThatDoesNotFitIsRead) {
    ASSERT_EQ(kPaddingThenHeader.size(), 18u);
    ASSERT_EQ(kOneFrameThenHeader.size(), 27u);
    struct Case {
        const char* what;
        Bytes file;
        int error;
        Long haveTag;
        Integer textFrames;
        Integer bitrate;
    };
    const Case cases[] = {
        {"empty", {}, err::InputPastEndOfFile, tagNone, 0, 0},
        {"2 bytes", bytesOf("ID"), err::InputPastEndOfFile, tagNone, 0, 0},
        {"3 bytes without a tag: no MPEG header", {0xFF, 0xFB, 0x90}, err::InputPastEndOfFile, tagNone, 0, 0},
        {"4 bytes without a tag: the MPEG header, no ID3v1 tag", fixtures::mpegFrame(0xFFFB9064, 4),
         err::BadRecordNumber, tagNone, 0, 128},
        {"\"ID3\" alone", bytesOf("ID3"), err::InputPastEndOfFile, tagID3v2, 0, 0},
        {"the ID3v2 header one byte short", firstBytes(kPaddingThenHeader, 9), err::InputPastEndOfFile, tagID3v2, 0,
         0},
        {"the ID3v2 header and nothing behind it", firstBytes(kPaddingThenHeader, 10), err::InputPastEndOfFile,
         tagID3v2, 0, 0},
        {"the padding one byte short", firstBytes(kPaddingThenHeader, 13), err::InputPastEndOfFile, tagID3v2, 0, 0},
        {"padding and the MPEG header one byte short", firstBytes(kPaddingThenHeader, 17), err::InputPastEndOfFile,
         tagID3v2, 0, 0},
        {"padding and the MPEG header just fit", kPaddingThenHeader, err::BadRecordNumber, tagID3v2, 0, 128},
        {"a frame header without its flags", firstBytes(kOneFrameThenHeader, 18), err::InputPastEndOfFile, tagID3v2,
         0, 0},
        {"a frame's data one byte short", firstBytes(kOneFrameThenHeader, 22), err::InputPastEndOfFile, tagID3v2, 0, 0},
        {"a frame's data just fits, no MPEG header", firstBytes(kOneFrameThenHeader, 23), err::InputPastEndOfFile,
         tagID3v2, 1, 0},
        {"the MPEG header one byte short", firstBytes(kOneFrameThenHeader, 26), err::InputPastEndOfFile, tagID3v2, 1,
         0},
        {"the MPEG header just fits", kOneFrameThenHeader, err::BadRecordNumber, tagID3v2, 1, 128},
        {"127 bytes", fixtures::mpegFrame(0xFFFB9064, 127), err::BadRecordNumber, tagNone, 0, 128},
        {"128 bytes without a tag", fixtures::mpegFrame(0xFFFB9064, 128), 0, tagNone, 0, 128},
        {"129 bytes without a tag", fixtures::mpegFrame(0xFFFB9064, 129), 0, tagNone, 0, 128},
        {"128 bytes of audio, then the ID3v1 tag",
         joined(fixtures::mpegFrame(0xFFFB9064, 128), kTagOnly), 0, tagID3v1, 0, 128},
        {"an ID3v1 tag one byte from the end", joined(joined(fixtures::mpegFrame(0xFFFB9064, 4), kTagOnly), {0}), 0,
         tagNone, 0, 128},
        {"both tags and the MPEG header in 256 bytes",
         joined(kOneFrameThenHeader, joined(Bytes(101, 0), kTagOnly)), 0, tagID3Both, 1, 128},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", k.file)), k.error);
        EXPECT_EQ(c.control.get_HaveTag(), k.haveTag);
        EXPECT_EQ(c.control.TextFrameNum(), k.textFrames);
        EXPECT_EQ(c.control.get_Bitrate(), k.bitrate);
        EXPECT_EQ(c.control.get_Song(), k.haveTag & tagID3v1 ? u"Song" : u"");
    }
}

// A file that is nothing but an ID3v1 tag: the tag is found, and no audio
// frame header, so the MPEG properties stay as Clear left them.
TEST(BoundarySizes, AFileOfOnlyAnId3v1Tag) {
    ScratchDir dir;
    ControlOnDisk c;
    ASSERT_EQ(c.read(dir.write("f.mp3", kTagOnly)), 0);
    const Tavrix& t = c.control;
    EXPECT_EQ(t.get_HaveTag(), tagID3v1);
    EXPECT_EQ(t.get_Song(), u"Song");
    EXPECT_EQ(t.get_Track(), 3);
    EXPECT_EQ(t.get_Genre(), u"Rock");
    EXPECT_EQ(t.get_MPEGVersion(), 0);
    EXPECT_EQ(t.get_Layer(), 0);
    EXPECT_EQ(t.get_Bitrate(), 0);
    EXPECT_EQ(t.get_Frequency(), 0);
    EXPECT_EQ(t.get_Mode(), modeStereo);
    EXPECT_EQ(t.get_Emphasis(), emphasisNone);
    EXPECT_EQ(t.get_Length(), 0);
}

TEST(BoundarySizes, SaveReplacesTheLast128BytesOnlyWhenTheyAreATag) {
    const Bytes written = fixtures::id3v1Tag({.song = "New", .track = 1});
    struct Case {
        const char* what;
        Bytes before;
        int error;
        Bytes after;
    };
    const Case cases[] = {
        {"empty", {}, err::BadRecordNumber, {}},
        {"127 bytes", Bytes(127, 'T'), err::BadRecordNumber, Bytes(127, 'T')},
        {"127 bytes ending in a tag's first 127", firstBytes(kTagOnly, 127), err::BadRecordNumber,
         firstBytes(kTagOnly, 127)},
        {"128 bytes without a tag", Bytes(128, 1), 0, joined(Bytes(128, 1), written)},
        {"128 bytes of a tag", kTagOnly, 0, written},
        {"129 bytes ending in a tag", joined({7}, kTagOnly), 0, joined({7}, written)},
        {"129 bytes whose tag is one byte from the end", joined(kTagOnly, {7}), 0,
         joined(joined(kTagOnly, {7}), written)},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = dir.write("f.mp3", k.before);
        ControlOnDisk c;
        c.control.put_Filename(fromUtf8(path));
        c.control.put_Song(u"New");
        c.control.put_Track(1);
        EXPECT_EQ(errorOf([&] { c.control.Save(); }), k.error);
        EXPECT_EQ(fixtures::readFile(path), k.after);
    }
}

}  // namespace
}  // namespace tavrix::test
