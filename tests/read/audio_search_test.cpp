// The first audio frame header is found, not assumed: at AudioStart when a
// frame sync stands there, else the first valid header within 64 KiB behind
// it whose next frame, one frame length further, begins with a valid header
// of the same version, layer and frequency.
#include <gtest/gtest.h>

#include <initializer_list>

#include "fixtures/memory_files.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;
using fixtures::mpegFrame;

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
Bytes zeros(std::size_t count) { return Bytes(count, 0); }
Bytes twoFrames(std::uint32_t header, std::size_t frameLength) {
    return joined({mpegFrame(header, frameLength), mpegFrame(header, frameLength)});
}

const Bytes kTag = fixtures::id3v1Tag({.song = "Song"});
// MPEG 1 Layer III at 44100 Hz: 128 kbit/s in frames of 417 bytes, 64 kbit/s
// in frames of 208.
constexpr std::uint32_t k128 = 0xFFFB9064, k64 = 0xFFFB5064;

// A frame sync with a next frame exactly one frame length further is found;
// one byte more or less, and nothing is.
TEST(AudioSearch, TheNextFrameStandsOneFrameLengthFurther) {
    struct Case {
        const char* what;
        std::uint32_t header;
        std::size_t frameLength;  // as ISO/IEC 11172-3 and 13818-3 count it
        Integer bitrate;
        Long frequency;
    };
    const Case cases[] = {
        // Layer I: (12 x bitrate / frequency + padding) x 4
        {"MPEG 1 Layer I, 32 kbit/s, 44100 Hz", 0xFFFF1000, 32, 32, 44100},
        {"the same, padded", 0xFFFF1200, 36, 32, 44100},
        {"MPEG 1 Layer I, 448 kbit/s, 48000 Hz, padded", 0xFFFFE600, 452, 448, 48000},
        {"MPEG 2 Layer I, 256 kbit/s, 22050 Hz", 0xFFF7E000, 556, 256, 22050},
        {"MPEG 2.5 Layer I, 256 kbit/s, 8000 Hz, padded", 0xFFE7EA00, 1540, 256, 8000},
        // Layer II and MPEG 1 Layer III: 144 x bitrate / frequency + padding
        {"MPEG 1 Layer II, 384 kbit/s, 32000 Hz", 0xFFFDE800, 1728, 384, 32000},
        {"MPEG 2 Layer II, 160 kbit/s, 16000 Hz, padded", 0xFFF5EA00, 1441, 160, 16000},
        {"MPEG 2.5 Layer II, 160 kbit/s, 8000 Hz, padded", 0xFFE5EA00, 2881, 160, 8000},
        {"MPEG 1 Layer III, 128 kbit/s, 44100 Hz", 0xFFFB9000, 417, 128, 44100},
        {"the same, padded", 0xFFFB9200, 418, 128, 44100},
        {"MPEG 1 Layer III, 320 kbit/s, 48000 Hz, with a CRC", 0xFFFAE400, 960, 320, 48000},
        // MPEG 2 and 2.5 Layer III: 72 x bitrate / frequency + padding
        {"MPEG 2 Layer III, 64 kbit/s, 24000 Hz", 0xFFF38400, 192, 64, 24000},
        {"the same, padded", 0xFFF38600, 193, 64, 24000},
        {"MPEG 2 Layer III, 8 kbit/s, 22050 Hz", 0xFFF31000, 26, 8, 22050},
        {"MPEG 2.5 Layer III, 8 kbit/s, 8000 Hz, padded", 0xFFE31A00, 73, 8, 8000},
        {"MPEG 2.5 Layer III, 32 kbit/s, 11025 Hz", 0xFFE340C0, 208, 32, 11025},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControlOnDisk c;
        // A byte that is no sync at AudioStart, then the two frames.
        const Bytes exact = joined({zeros(1), twoFrames(k.header, k.frameLength), kTag});
        EXPECT_EQ(c.read(dir.write("f.mp3", exact)), 0);
        EXPECT_EQ(c.control.get_Bitrate(), k.bitrate);
        EXPECT_EQ(c.control.get_Frequency(), k.frequency);
        for (const std::size_t wrongLength : {k.frameLength - 1, k.frameLength + 1}) {
            const Bytes off = joined({zeros(1), mpegFrame(k.header, wrongLength), mpegFrame(k.header, k.frameLength), kTag});
            EXPECT_EQ(c.read(dir.write("f.mp3", off)), 0);
            EXPECT_EQ(c.control.get_Bitrate(), 0) << "a first frame of " << wrongLength << " bytes";
            EXPECT_EQ(c.control.get_HaveTag(), tagID3v1);
        }
    }
}

TEST(AudioSearch, FindsTheFirstHeaderWhoseNextFrameHolds) {
    const std::string text =
        "A text file: lines of words, with no byte FF in it anywhere.\r\n"
        "Read used to take its first four bytes for an audio header.\r\n";
    struct Case {
        const char* what;
        Bytes audio;
        Integer bitrate;  // 0: no header found
    };
    const Case cases[] = {
        {"a header at AudioStart", twoFrames(k128, 417), 128},
        {"zeros, then a header", joined({zeros(1000), twoFrames(k64, 208)}), 64},
        {"a zero and FF bytes, then a header", joined({zeros(1), Bytes(1000, 0xFF), twoFrames(k64, 208)}), 64},
        {"a valid header whose next frame is zeros, then a header",
         joined({zeros(10), mpegFrame(k128, 417), zeros(100), twoFrames(k64, 208)}), 64},
        {"a text file", fixtures::bytesOf(text + text + text), 0},
        {"64 KiB of zeros", zeros(65536 + 1000), 0},
        {"a header whose next frame runs into the ID3v1 tag", joined({zeros(1), mpegFrame(k128, 417)}), 0},
        // Headers that the next one must match: version bits, layer, frequency.
        {"MPEG 2, then MPEG 2.5", joined({zeros(1), mpegFrame(0xFFF38440, 192), mpegFrame(0xFFE38440, 384)}), 0},
        {"MPEG 2.5, then MPEG 2", joined({zeros(1), mpegFrame(0xFFE38440, 384), mpegFrame(0xFFF38440, 192)}), 0},
        {"Layer III, then Layer II", joined({zeros(1), mpegFrame(k128, 417), mpegFrame(0xFFFD9064, 522)}), 0},
        {"44100 Hz, then 48000 Hz", joined({zeros(1), mpegFrame(k128, 417), mpegFrame(0xFFFB9464, 384)}), 0},
        // The bitrate, padding, CRC and mode may change from frame to frame.
        {"then another bitrate, padded, with a CRC, in mono",
         joined({zeros(1), mpegFrame(k128, 417), mpegFrame(0xFFFA52C4, 209)}), 128},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", joined({k.audio, kTag}))), 0);
        EXPECT_EQ(c.control.get_Bitrate(), k.bitrate);
        if (k.bitrate == 0) {
            // Nothing found: what Clear left, and the ID3v1 phase ran.
            EXPECT_EQ(c.control.get_MPEGVersion(), 0);
            EXPECT_EQ(c.control.get_Layer(), 0);
            EXPECT_EQ(c.control.get_Frequency(), 0);
            EXPECT_EQ(c.control.get_Mode(), modeStereo);
            EXPECT_EQ(c.control.get_Original(), VFalse);
            EXPECT_EQ(c.control.get_Length(), 0);
        }
        EXPECT_EQ(c.control.get_HaveTag(), tagID3v1);
        EXPECT_EQ(c.control.get_Song(), u"Song");
        EXPECT_TRUE(c.events.codes.empty());
    }
}

TEST(AudioSearch, InvalidHeadersAreNoAudio) {
    // Each twice 417 bytes apart, as a header of 128 kbit/s at 44100 Hz would
    // be in MPEG 1, then twice 208 bytes apart, as at 22050 Hz in MPEG 2, and
    // then a real stream at 64 kbit/s.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"version bits 01", 0xFFEB9064}, {"layer bits 00", 0xFFF99064},   {"bitrate index 0000", 0xFFFB0064},
        {"bitrate index 1111", 0xFFFBF064}, {"frequency index 11", 0xFFFB9C64},
    };
    ScratchDir dir;
    for (const auto& [what, header] : cases) {
        SCOPED_TRACE(what);
        ControlOnDisk c;
        const Bytes file = joined({zeros(1), twoFrames(header, 417), twoFrames(header, 208), twoFrames(k64, 208), kTag});
        EXPECT_EQ(c.read(dir.write("f.mp3", file)), 0);
        EXPECT_EQ(c.control.get_Bitrate(), 64);
    }
}

TEST(AudioSearch, ASyncMayBeginUpTo65535BytesBehindAudioStart) {
    // A tag of 10 bytes of padding: AudioStart 20.
    const auto tag = TagBuilder().v23().padding(10).bytes();
    struct Case {
        std::size_t gap;
        std::uint32_t header;
        std::size_t frameLength;
        Integer bitrate;
    };
    const Case cases[] = {
        {65535, k128, 417, 128},
        {65536, k128, 417, 0},
        // The longest frame there is, MPEG 2.5 Layer II at 160 kbit/s and
        // 8000 Hz, padded: its next frame lies 2881 bytes further still.
        {65535, 0xFFE5EA00, 2881, 160},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gap);
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", joined({tag, zeros(k.gap), twoFrames(k.header, k.frameLength), kTag}))), 0);
        EXPECT_EQ(c.control.get_Bitrate(), k.bitrate);
        EXPECT_EQ(c.control.get_HaveTag(), tagID3Both);
    }
}

TEST(AudioSearch, TheAudioStartsAtTheHeaderFound) {
    ScratchDir dir;
    ControlOnDisk c;
    // 8 kbit/s, 1000 bytes a second: 2,000 bytes of zeros in front, then
    // 3,000 bytes of audio from the header found, then the ID3v1 tag.
    constexpr std::uint32_t k8 = 0xFFF31000;  // MPEG 2 Layer III, 22050 Hz: frames of 26 bytes
    const Bytes file = joined({zeros(2000), twoFrames(k8, 26), zeros(3000 - 52), kTag});
    EXPECT_EQ(c.read(dir.write("f.mp3", file)), 0);
    EXPECT_EQ(c.control.get_Bitrate(), 8);
    EXPECT_EQ(c.control.get_Length(), 3);
}

// Read touches a file with a few large reads: its head (a tag larger than that
// is read whole, with the first frame's bytes behind it), the ID3v1 tag, and
// one more for the search when it has to look. The Xing, Info and VBRI
// headers and the test for an ID3v1 tag cost none.
TEST(AudioSearch, ReadsTheFileInAFewLargeReads) {
    const Bytes info = fixtures::mpegFrameWith(k128, 417, 36, fixtures::xingHeader("Info", 100, 41700));
    struct Case {
        const char* what;
        Bytes file;
        int reads;
        Integer length;
    };
    const Case cases[] = {
        {"a small tag, an Info frame", TagBuilder().v23().frame("TIT2", "\0t"s).padding(1300).audio(info)
                                            .audioFrames(100).id3v1({.song = "s"}).bytes(), 2, 3},
        {"a tag of 10,000 bytes, an Info frame", TagBuilder().v23().frame("TIT2", "\0t"s).padding(10000).audio(info)
                                                      .audioFrames(100).id3v1({.song = "s"}).bytes(), 3, 3},
        {"no tag, constant bitrate", TagBuilder().audioFrames(200).id3v1({.song = "s"}).bytes(), 2, 5},
        {"padding behind the tag", TagBuilder().v23().padding(100).audio(zeros(5000)).audioFrames(400)
                                        .id3v1({.song = "s"}).bytes(), 3, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fixtures::MemoryFileAccess files;
        files.put(u"f.mp3", k.file);
        FakePlatform platform(PlatformParts{.files = &files});
        Tavrix control(platform.platform);
        control.InitProperties();
        control.put_Filename(u"f.mp3");
        EXPECT_EQ(errorOf([&] { control.Read(); }), 0);
        EXPECT_EQ(control.get_Bitrate(), 128);
        EXPECT_EQ(control.get_Length(), k.length);
        EXPECT_EQ(control.get_Song(), u"s");
        EXPECT_EQ(files.reads, k.reads);
    }
}

}  // namespace
}  // namespace tavrix::test
