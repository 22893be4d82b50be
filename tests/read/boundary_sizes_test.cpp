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

// An ID3v2.3 header of size 0, then a frame ID whose first byte is 0 (the
// scan stops there) and whose last three bytes are the MPEG header's bytes 2
// to 4 at AudioStart 10: 14 bytes in all.
const Bytes kEmptyTagThenHeader = TagBuilder().v23().declaredSize(0).audio({0x00, 0xFB, 0x90, 0x64}).bytes();
// One TIT2 frame of 3 data bytes (the frame ends at byte 23), then a 4-byte
// MPEG header at AudioStart 23: 27 bytes in all.
const Bytes kOneFrameThenHeader =
    TagBuilder().v23().frame("TIT2", "\0ab"s).audio(fixtures::mpegFrame(0xFFFB9064, 4)).bytes();
const Bytes kTagOnly = fixtures::id3v1Tag({.song = "Song", .track = 3, .genre = 17});

TEST(BoundarySizes, ReadFailsWhereThePartThatDoesNotFitIsRead) {
    ASSERT_EQ(kEmptyTagThenHeader.size(), 14u);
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
        {"the ID3v2 header one byte short", firstBytes(kEmptyTagThenHeader, 9), err::InputPastEndOfFile, tagID3v2, 0,
         0},
        {"the ID3v2 header and nothing behind it", firstBytes(kEmptyTagThenHeader, 10), err::InputPastEndOfFile,
         tagID3v2, 0, 0},
        {"the first frame ID one byte short", firstBytes(kEmptyTagThenHeader, 13), err::InputPastEndOfFile, tagID3v2, 0,
         0},
        {"padding and the MPEG header just fit", kEmptyTagThenHeader, err::BadRecordNumber, tagID3v2, 0, 128},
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

// A file that is nothing but an ID3v1 tag: the tag is found, and the MPEG
// header is the tag's own bytes 2 to 4, "AG" and the title's first letter.
TEST(BoundarySizes, AFileOfOnlyAnId3v1Tag) {
    ScratchDir dir;
    ControlOnDisk c;
    ASSERT_EQ(c.read(dir.write("f.mp3", kTagOnly)), 0);
    const Tavrix& t = c.control;
    EXPECT_EQ(t.get_HaveTag(), tagID3v1);
    EXPECT_EQ(t.get_Song(), u"Song");
    EXPECT_EQ(t.get_Track(), 3);
    EXPECT_EQ(t.get_Genre(), u"Rock");
    // 'A' 41: version bit 0, layer 00. 'G' 47: bitrate index 0100, frequency
    // 01, padding, private bit. 'S' 53: joint stereo, extension 01, emphasis 11.
    EXPECT_EQ(t.get_MPEGVersion(), 2);
    EXPECT_EQ(t.get_Layer(), 0);
    EXPECT_EQ(t.get_Bitrate(), 0);
    EXPECT_EQ(t.get_Frequency(), 24000);
    EXPECT_EQ(t.get_PrivateBit(), VTrue);
    EXPECT_EQ(t.get_Mode(), modeJointStereo);
    EXPECT_EQ(t.get_Copyright(), VFalse);
    EXPECT_EQ(t.get_Original(), VFalse);
    EXPECT_EQ(t.get_Emphasis(), emphasisCCITTj17);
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
