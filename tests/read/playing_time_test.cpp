// Length is the playing time: the frames that a Xing or VBRI header in the
// first frame counts, else the audio's bytes at the header's bitrate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;
using fixtures::mpegFrame;
using fixtures::mpegFrameWith;
using fixtures::vbriHeader;
using fixtures::xingHeader;

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kTag = fixtures::id3v1Tag({.song = "Song"});

TEST(PlayingTime, CountedByTheXingInfoOrVbriHeaderOfTheFirstFrame) {
    struct Case {
        const char* what;
        std::uint32_t header;
        std::size_t offset;  // of the Xing, Info or VBRI header in the frame
        Bytes vbr;
        Integer length, bitrate;
    };
    const Case cases[] = {
        // MPEG 1 Layer III at 44100 Hz, 1152 samples a frame: 7656 frames are
        // 199.99 s, and 4,000,000 bytes in them 160.005 kbit/s.
        {"Xing, MPEG 1 stereo", 0xFFFB9064, 36, xingHeader("Xing", 7656, 4000000), 200, 160},
        {"Xing, MPEG 1 stereo, CRC", 0xFFFA9064, 38, xingHeader("Xing", 7656, 4000000), 200, 160},
        // 1000 frames: 26.12 s; 200,000 bytes, 61.25 kbit/s.
        {"Xing, MPEG 1 mono", 0xFFFB90C4, 21, xingHeader("Xing", 1000, 200000), 26, 61},
        {"Xing, MPEG 1 mono, CRC", 0xFFFA90C4, 23, xingHeader("Xing", 1000, 200000), 26, 61},
        // lame writes its Xing frame where it stands without a CRC even when
        // its frames carry one.
        {"Xing, MPEG 1 stereo, CRC, at 36", 0xFFFA9064, 36, xingHeader("Xing", 7656, 4000000), 200, 160},
        {"Xing, MPEG 2 mono, CRC, at 13", 0xFFF290C4, 13, xingHeader("Xing", 1000, 200000), 26, 61},
        // MPEG 2 Layer III at 22050 Hz, 576 samples a frame: 1000 frames are
        // 26.12 s again.
        {"Xing, MPEG 2 stereo", 0xFFF39064, 21, xingHeader("Xing", 1000, 200000), 26, 61},
        {"Xing, MPEG 2 stereo, CRC", 0xFFF29064, 23, xingHeader("Xing", 1000, 200000), 26, 61},
        {"Xing, MPEG 2 mono", 0xFFF390C4, 13, xingHeader("Xing", 1000, 200000), 26, 61},
        {"Xing, MPEG 2 mono, CRC", 0xFFF290C4, 15, xingHeader("Xing", 1000, 200000), 26, 61},
        // MPEG 2.5 Layer III at 8000 Hz: 1000 frames of 576 samples, 72 s;
        // 90,000 bytes, 10 kbit/s.
        {"Xing, MPEG 2.5 stereo", 0xFFE31840, 21, xingHeader("Xing", 1000, 90000), 72, 10},
        // Layers I and II: 384 and 1152 samples a frame at 48000 Hz; MPEG 2
        // Layer II keeps 1152 at 24000 Hz.
        {"Xing, MPEG 1 Layer I", 0xFFFF9400, 36, xingHeader("Xing", 1000, 288000), 8, 288},
        {"Xing, MPEG 1 Layer II", 0xFFFD9400, 36, xingHeader("Xing", 1000, 480000), 24, 160},
        {"Xing, MPEG 2 Layer II", 0xFFF59400, 21, xingHeader("Xing", 1000, 480000), 48, 80},
        // Without a byte count the header's bitrate stays; an Info header
        // marks a constant bitrate, and the header's bitrate stays too.
        {"Xing without a byte count", 0xFFFB9064, 36, xingHeader("Xing", 7656, std::nullopt), 200, 128},
        {"Info", 0xFFFB9064, 36, xingHeader("Info", 7656, 4000000), 200, 128},
        // Without a frame count it says nothing of the length: four frames
        // of 500 bytes at 128 kbit/s, 0.125 s.
        {"Xing without a frame count", 0xFFFB9064, 36, xingHeader("Xing", std::nullopt, 4000000), 0, 128},
        {"Xing where a mono frame has none", 0xFFFB90C4, 36, xingHeader("Xing", 7656, 4000000), 0, 128},
        {"VBRI, MPEG 1 stereo", 0xFFFB9064, 36, vbriHeader(4000000, 7656), 200, 160},
        {"VBRI stays at 36 in an MPEG 2 mono frame with a CRC", 0xFFF290C4, 36, vbriHeader(200000, 1000), 26, 61},
        {"a frame count of 0", 0xFFFB9064, 36, xingHeader("Xing", 0, 4000000), 0, 128},
        // 48000 Hz: 100 frames are 2.4 s, and 36,000 bytes in 2.4 s are
        // 120 kbit/s (in 2 s they would be 144).
        {"the average over the unrounded time", 0xFFFB9464, 36, xingHeader("Xing", 100, 36000), 2, 120},
        // 2,000,000 frames: 52,245 s.
        {"more seconds than 16 bits hold", 0xFFFB9064, 36, xingHeader("Xing", 2000000, 4000000), 32767, 1},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControlOnDisk c;
        const Bytes file = joined({mpegFrameWith(k.header, 500, k.offset, k.vbr), mpegFrame(k.header, 500),
                                   mpegFrame(k.header, 500), mpegFrame(k.header, 500), kTag});
        EXPECT_EQ(c.read(dir.write("f.mp3", file)), 0);
        EXPECT_EQ(c.control.get_Length(), k.length);
        EXPECT_EQ(c.control.get_Bitrate(), k.bitrate);
    }
}

TEST(PlayingTime, FoundHeadersAreCountedToo) {
    // 100 bytes of zeros after the tag, then a Xing frame and its next.
    const Bytes xing = mpegFrameWith(0xFFFB9064, 417, 36, xingHeader("Xing", 7656, 4000000));
    const Bytes file = TagBuilder().v23().padding(20).audio(Bytes(100, 0)).audio(xing).audioFrames(2).id3v1({}).bytes();
    ScratchDir dir;
    ControlOnDisk c;
    EXPECT_EQ(c.read(dir.write("f.mp3", file)), 0);
    EXPECT_EQ(c.control.get_Length(), 200);
    EXPECT_EQ(c.control.get_Bitrate(), 160);
}

// A file of the header at AudioStart, zeros to audioBytes, then tail.
std::string constantBitrateFile(const ScratchDir& dir, std::uint32_t header, std::int64_t audioBytes,
                                const Bytes& tail = {}, const Bytes& tag = {}) {
    const std::string path = dir.write("cbr.mp3", joined({tag, mpegFrame(header, 4)}));
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(std::ssize(tag) + audioBytes));
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(tail.data()), std::ssize(tail));
    return path;
}

TEST(PlayingTime, ConstantBitrateIsTheAudiosBytesAtTheBitrate) {
    // MPEG 2 Layer III at 8 kbit/s: 1000 bytes a second.
    constexpr std::uint32_t k8 = 0xFFF31000;
    const Bytes id3v2 = TagBuilder().v23().frame("TIT2", "\0t"s).padding(500).bytes();
    struct Case {
        const char* what;
        std::uint32_t header;
        std::int64_t audioBytes;
        Bytes tail, tag;
        Integer length;
    };
    const Case cases[] = {
        {"200 s at 128 kbit/s", 0xFFFB9064, 3200000, {}, {}, 200},
        {"200 s at 128 kbit/s and an ID3v1 tag", 0xFFFB9064, 3200000, kTag, {}, 200},
        // Halves go to the even second.
        {"2.5 s", k8, 2500, {}, {}, 2},
        {"3.5 s", k8, 3500, {}, {}, 4},
        {"2.501 s", k8, 2501, {}, {}, 3},
        // The ID3v1 tag at the end is no audio; one byte before the end, it is.
        {"2.5 s and an ID3v1 tag", k8, 2500, kTag, {}, 2},
        {"2.5 s, then a tag one byte from the end", k8, 2500, joined({kTag, {0}}), {}, 3},
        // Counted from AudioStart, behind the ID3v2 tag.
        {"2.5 s behind an ID3v2 tag", k8, 2500, {}, id3v2, 2},
        // Rounded, then held at 32767.
        {"32766.5 s", k8, 32766500, {}, {}, 32766},
        {"32767.499 s", k8, 32767499, {}, {}, 32767},
        {"32767.5 s", k8, 32767500, {}, {}, 32767},
        {"2,000,000 s", k8, 2000000000, {}, {}, 32767},
        // Free format has no bitrate to count by.
        {"bitrate index 0000", 0xFFFB0064, 3200000, {}, {}, 0},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControlOnDisk c;
        EXPECT_EQ(c.read(constantBitrateFile(dir, k.header, k.audioBytes, k.tail, k.tag)), 0);
        EXPECT_EQ(c.control.get_Length(), k.length);
    }
}

}  // namespace
}  // namespace tavrix::test
