#include <gtest/gtest.h>

#include <memory>

#include "read/id3v2_header.h"
#include "support/platform_files.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

// Shared by the tests that need to know whether Read got as far as the ID3v1 phase: the song is
// "Song" if it did and empty if it did not.
const fixtures::Id3v1Fields kV1{.song = "Song", .artist = "Artist", .track = 4, .genre = 17};

TEST(Id3v2Header, DecodesTheFull28BitSize) {
    // Each byte gives its low 7 bits, most significant byte first: 02 01 is 2 * 128 + 1 = 257, and
    // 02 in the second byte is 2 << 14 = 32768, one more than a signed 16-bit number holds. Four
    // bytes of 7F give 2^28 - 1.
    const std::pair<std::array<std::uint8_t, 4>, std::int32_t> cases[] = {
        {{0x00, 0x00, 0x02, 0x01}, 257},
        {{0x80, 0x80, 0x82, 0x81}, 257},  // the top bit of each byte is dropped
        {{0x00, 0x02, 0x00, 0x00}, 32768},
        {{0x7F, 0x7F, 0x7F, 0x7F}, 268435455},
    };
    for (const auto& [bytes, size] : cases) EXPECT_EQ(syncsafeSize(bytes), size);
}

TEST(Read, FileWithoutId3v2DecodesAudioAtTheStart) {
    ScratchDir dir;
    ControlOnDisk c;
    // "id3" in lower case is no tag: the audio is looked for from the start
    // of the file, and found behind those three bytes.
    auto bytes = TagBuilder().audio(fixtures::bytesOf("id3")).audioFrames(3).id3v1(kV1).bytes();
    EXPECT_EQ(c.read(dir.write("f.mp3", bytes)), 0);
    EXPECT_EQ(c.control.get_HaveTag(), tagID3v1);
    EXPECT_EQ(c.control.get_MPEGVersion(), 1);
    EXPECT_EQ(c.control.get_Layer(), 3);
    EXPECT_EQ(c.control.get_Bitrate(), 128);
    EXPECT_TRUE(c.events.codes.empty());
}

TEST(Read, AudioStartFollowsTheTag) {
    ScratchDir dir;
    ControlOnDisk c;
    // 247 bytes of padding behind one 10-byte frame: TagSize 257, audio at 267.
    const auto bytes = TagBuilder().v23().frame("TIT2", "\0x"s).padding(245).audio(fixtures::mpegFrame(0xFFF3B0C4, 500)).bytes();
    // The tag header takes 10 bytes, the frame 12 (10 of header, 2 of content) and the padding
    // 245, which makes 267. The 500 bytes of audio also leave enough for the 128 bytes the ID3v1
    // phase reads.
    ASSERT_EQ(bytes.size(), 267u + 500);
    EXPECT_EQ(c.read(dir.write("f.mp3", bytes)), 0);
    EXPECT_EQ(c.control.get_HaveTag(), tagID3v2);
    EXPECT_EQ(c.control.get_MPEGVersion(), 2);
    EXPECT_EQ(c.control.get_Bitrate(), 112);
    EXPECT_EQ(c.control.get_Mode(), modeMono);
}

TEST(Read, LargeTagsReadInsteadOfOverflowing) {
    ScratchDir dir;
    ControlOnDisk c;
    // A tag of 40,000 bytes, above what 16 bits hold.
    const auto bytes = TagBuilder().v23().frame("TIT2", "\0big"s).padding(40000 - 14).audioFrames(2).id3v1(kV1).bytes();
    // The frame takes 14 bytes, 10 of header and 4 of content, so the padding brings the tag to
    // exactly 40000. Finding bitrate 128 behind it shows that the audio position was reckoned
    // without loss.
    EXPECT_EQ(c.read(dir.write("f.mp3", bytes)), 0);
    EXPECT_EQ(c.control.get_HaveTag(), tagID3Both);
    EXPECT_EQ(c.control.TextFrameNum(), 1);
    EXPECT_EQ(c.control.get_Bitrate(), 128);
    EXPECT_EQ(c.control.get_Song(), u"Song");
}

// A tag of another version, or an unsynchronised one, costs its frames alone:
// after the event Read goes on to the audio behind the tag and to the ID3v1
// tag. A version 4 footer (flag 0x10) is ten bytes the size does not count.
// One audio frame, so that only a header found right at AudioStart counts.
TEST(Read, OtherVersionsAndUnsynchronisationPassOverTheFramesAndReadOn) {
    struct Case {
        std::uint8_t major, flags;
        std::vector<Integer> events;
        bool footer;
        Integer textFrames;
    };
    const Case cases[] = {
        {4, 0x00, {100}, false, 0}, {2, 0x00, {100}, false, 0}, {4, 0x80, {100}, false, 0},
        {3, 0x80, {101}, false, 0}, {4, 0x10, {100}, true, 0},  {4, 0x90, {100}, true, 0},
        // The footer flag is version 4's alone.
        {3, 0x10, {}, false, 1},    {2, 0x10, {100}, false, 0},
        // Flags 40 and 20 raise nothing; 40's extended header takes the frame.
        {3, 0x40, {}, false, 0},    {3, 0x20, {}, false, 1},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.major) << " " << int(k.flags));
        ControlOnDisk c;
        TagBuilder file;
        file.id3v2(k.major, 0, k.flags).frame("TIT2", "\0t"s).padding(20);
        if (k.footer) file.audio({'3', 'D', 'I', k.major, 0, k.flags, 0, 0, 0, 30});
        const auto bytes = file.audioFrames(1).id3v1(kV1).bytes();
        EXPECT_EQ(c.read(dir.write("f.mp3", bytes)), 0);
        EXPECT_EQ(c.events.codes, k.events);
        EXPECT_EQ(c.control.get_HaveTag(), tagID3Both);
        EXPECT_EQ(c.control.TextFrameNum(), k.textFrames);
        EXPECT_EQ(c.control.get_MPEGVersion(), 1);
        EXPECT_EQ(c.control.get_Layer(), 3);
        EXPECT_EQ(c.control.get_Bitrate(), 128);
        EXPECT_EQ(c.control.get_Frequency(), 44100);
        EXPECT_EQ(c.control.get_Song(), u"Song");
        EXPECT_EQ(c.control.get_Track(), 4);
        EXPECT_EQ(c.control.get_Genre(), u"Rock");
    }
}

class ChangesErrNum final : public TavrixEvents {
public:
    // Writes to the reference after noting the code. If the control handed the same variable to
    // the next sink, that one would record 0 instead of 100.
    void Error(Integer& ErrNum) override {
        seen.push_back(ErrNum);
        ErrNum = 0;
    }
    std::vector<Integer> seen;
};

TEST(Read, EveryAdvisedSinkHearsTheEventAndChangesToErrNumAreIgnored) {
    ScratchDir dir;
    ControlOnDisk c;
    ChangesErrNum first, second;
    c.control.advise(&first);
    c.control.advise(&second);
    const auto path = dir.write("f.mp3", TagBuilder().id3v2(4).padding(20).audioFrames(1).bytes());
    EXPECT_EQ(c.read(path), 0);
    EXPECT_EQ(first.seen, std::vector<Integer>{100});
    EXPECT_EQ(second.seen, std::vector<Integer>{100});
    EXPECT_EQ(c.events.codes, std::vector<Integer>{100});
}

// A handler that drops another sink during the event, as a host does that
// closes a second window from it: the dropped sink hears nothing more and
// is never reached once it is gone (ASan sees the use after free if it is).
TEST(Read, ASinkUnadvisedByAnEarlierHandlerIsNotCalled) {
    struct Dropper final : TavrixEvents {
        Tavrix* control = nullptr;
        std::unique_ptr<ChangesErrNum> victim;
        void Error(Integer&) override {
            control->unadvise(victim.get());
            victim.reset();
        }
    };
    ScratchDir dir;
    ControlOnDisk c;
    Dropper dropper;
    dropper.control = &c.control;
    dropper.victim = std::make_unique<ChangesErrNum>();
    ChangesErrNum after;
    c.control.advise(&dropper);
    c.control.advise(dropper.victim.get());
    c.control.advise(&after);
    EXPECT_EQ(c.read(dir.write("f.mp3", TagBuilder().id3v2(4).padding(20).audioFrames(1).bytes())), 0);
    EXPECT_EQ(dropper.victim, nullptr);
    EXPECT_EQ(after.seen, std::vector<Integer>{100});
}

TEST(Read, RevisionHasNoEffect) {
    ScratchDir dir;
    for (std::uint8_t revision : {0, 1, 255}) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", TagBuilder().id3v2(3, revision).frame("TIT2", "\0t"s)
                                               .audioFrames(1).id3v1(kV1).bytes())), 0);
        // One frame in the list means the tag was decoded, not refused as another major version
        // would be.
        EXPECT_EQ(c.control.TextFrameNum(), 1);
    }
}

// Flag bit 6 puts an extended header at position 11: four size bytes (most
// significant first, not counting themselves), then that many bytes; the
// frames begin behind it. When no frame header fits in the tag behind it,
// the frame table stays empty, with no event; the other phases read on.
TEST(Read, FramesBehindAnExtendedHeaderAreRead) {
    ScratchDir dir;
    // The first four bytes give the size 6 and six bytes follow, so the extended header takes 10
    // in all and the frames begin at position 21.
    const fixtures::Bytes sixBytes{0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        std::vector<std::string> frames;
    };
    // The limits are tried from both sides: in the second case a whole frame header is left behind
    // the extended header, while 9 bytes of padding are one short of the 10 it needs. The size 00
    // FF FF FF is 16777215, far past the end of the tag.
    const Case cases[] = {
        {"a six-byte extended header", TagBuilder().id3v2(3, 0, 0x40).tagBytes(sixBytes).frame("TIT2", "\0a"s)
             .frame("TALB", "\0b"s).padding(4).audioFrames(1).id3v1(kV1).bytes(), {"TIT2", "TALB"}},
        {"a frame header that just fits", TagBuilder().id3v2(3, 0, 0x40).tagBytes(sixBytes)
             .frame("TIT2", "\0"s).audioFrames(1).id3v1(kV1).bytes(), {"TIT2"}},
        {"an extended header larger than the tag", TagBuilder().id3v2(3, 0, 0x40)
             .tagBytes({0x00, 0xFF, 0xFF, 0xFF}).frame("TIT2", "\0a"s).audioFrames(1).id3v1(kV1).bytes(), {}},
        {"no room for a frame header", TagBuilder().id3v2(3, 0, 0x40).tagBytes(sixBytes).padding(9)
             .audioFrames(1).id3v1(kV1).bytes(), {}},
        {"flag bit 5 is no extended header", TagBuilder().id3v2(3, 0, 0x20).frame("TIT2", "\0a"s)
             .audioFrames(1).id3v1(kV1).bytes(), {"TIT2"}},
    };
    for (const Case& k : cases) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", k.bytes)), 0) << k.what;
        std::vector<std::string> frames;
        for (Integer n = 1; n <= c.control.TextFrameNum(); ++n) frames.push_back(toUtf8(c.control.TextFrameName(n)));
        EXPECT_EQ(frames, k.frames) << k.what;
        EXPECT_TRUE(c.events.codes.empty()) << k.what;
        EXPECT_EQ(c.control.get_HaveTag(), tagID3Both) << k.what;
        EXPECT_EQ(c.control.get_Bitrate(), 128) << k.what;
        EXPECT_EQ(c.control.get_Song(), u"Song") << k.what;
    }
}

TEST(Read, FailuresEndReadWithTheirErrors) {
    ScratchDir dir;
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        int error;
        Long haveTag;
    };
    const Case cases[] = {
        {"empty file", {}, err::InputPastEndOfFile, 0},
        {"two bytes", {'I', 'D'}, err::InputPastEndOfFile, 0},
        // "ID3" is counted before the size is read, so a header cut short keeps it.
        {"ID3 cut short", {'I', 'D', '3', 3, 0, 0, 0}, err::InputPastEndOfFile, 2},
        {"no room for the MPEG header", TagBuilder().v23().padding(8).bytes(), err::InputPastEndOfFile, 2},
        {"a version 4 tag that runs past the end", TagBuilder().id3v2(4).declaredSize(5000).audioFrames(1).bytes(),
         err::InputPastEndOfFile, 2},
        {"127 bytes without ID3v2", fixtures::mpegFrame(0xFFFB9064, 127), err::BadRecordNumber, 0},
    };
    for (const Case& k : cases) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", k.bytes)), k.error) << k.what;
        EXPECT_EQ(c.control.get_HaveTag(), k.haveTag) << k.what;
    }
    ControlOnDisk c;
    EXPECT_EQ(c.read(dir.write("short.mp3", fixtures::mpegFrame(0xFFFB9064, 127))), err::BadRecordNumber);
    EXPECT_EQ(c.control.get_Bitrate(), 128) << "the MPEG properties are set before the ID3v1 phase fails";
}

TEST(Read, MissingFileFailsWith53AfterClear) {
    ScratchDir dir;
    ControlOnDisk c;
    // Read clears the properties before it opens the file, so even a failed open must not leave
    // the old artist in place.
    c.control.put_Artist(u"left over");
    EXPECT_EQ(c.read(dir.file("absent.mp3")), err::FileNotFound);
    EXPECT_EQ(c.control.get_Artist(), u"");
    EXPECT_EQ(c.control.TextFrameNum(), 0);
}

TEST(Read, FileIsReleasedOnEveryPath) {
    ScratchDir dir;
    ControlOnDisk c;
    const auto failing = {
        dir.write("short.mp3", fixtures::mpegFrame(0xFFFB9064, 50)),
        dir.write("cut.mp3", TagBuilder().v23().declaredSize(5000).bytes()),
        dir.write("routing.mp3", TagBuilder().v23().frame("TXXX", fixtures::Bytes{}).audioFrames(1).bytes()),
    };
    for (const auto& path : failing) {
        EXPECT_NE(c.read(path), 0) << path;
        EXPECT_FALSE(heldOpen(path)) << path;
    }
    c.control.put_Filename(fromUtf8(dir.file("short.mp3")));
    EXPECT_EQ(errorOf([&] { c.control.Save(); }), err::BadRecordNumber);
    EXPECT_FALSE(heldOpen(dir.file("short.mp3")));
    // The check sees a file that is held.
    const auto held = platformFiles().openForReading(fromUtf8(dir.file("cut.mp3")));
    EXPECT_TRUE(heldOpen(dir.file("cut.mp3")));
}

}  // namespace
}  // namespace tavrix::test
