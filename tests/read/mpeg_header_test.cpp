#include <gtest/gtest.h>

#include <filesystem>

#include "reference/bit_text.h"
#include "read/mpeg_header.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using test::ControlOnDisk;
using test::ScratchDir;
using test::TagBuilder;

// A sparse file of the given length that begins with the header bytes at offset.
std::string audioFile(const ScratchDir& dir, std::uint32_t header, std::int64_t length,
                      std::int64_t offset = 0, const fixtures::Bytes& prefix = {}) {
    auto bytes = prefix;
    bytes.resize(static_cast<std::size_t>(offset), 0);
    const auto frame = fixtures::mpegFrame(header, 4);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    const auto path = dir.write("audio.mp3", bytes);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length));
    return path;
}

struct Expected {
    Integer version, layer, bitrate;
    Long frequency, mode;
    VBool privateBit, copyright, original;
    Long emphasis;
    Integer length;
};

void expectHeader(const Tavrix& t, const Expected& e) {
    EXPECT_EQ(t.get_MPEGVersion(), e.version);
    EXPECT_EQ(t.get_Layer(), e.layer);
    EXPECT_EQ(t.get_Bitrate(), e.bitrate);
    EXPECT_EQ(t.get_Frequency(), e.frequency);
    EXPECT_EQ(t.get_Mode(), e.mode);
    EXPECT_EQ(t.get_PrivateBit(), e.privateBit);
    EXPECT_EQ(t.get_Copyright(), e.copyright);
    EXPECT_EQ(t.get_Original(), e.original);
    EXPECT_EQ(t.get_Emphasis(), e.emphasis);
    EXPECT_EQ(t.get_Length(), e.length);
}

TEST(MpegHeader, DecodesEveryField) {
    struct Case {
        std::uint32_t header;
        std::int64_t length;
        Expected expected;
    };
    const Case cases[] = {
        // The sync is never tested: a first byte of 00 reads alike.
        {0xFFFB9064, 4000000, {1, 3, 128, 44100, modeJointStereo, 0, 0, -1, emphasisNone, 249}},
        {0x00FB9064, 4000000, {1, 3, 128, 44100, modeJointStereo, 0, 0, -1, emphasisNone, 249}},
        // Layer bits 00: no bitrate and no length, the rest still decoded.
        {0xFFF99BCF, 100000, {1, 0, 0, 32000, modeMono, -1, -1, -1, emphasisCCITTj17, 0}},
        // Bitrate index 1111 gives 0 under every version and layer.
        {0xFFFDF000, 100000, {1, 2, 0, 44100, modeStereo, 0, 0, 0, emphasisNone, 0}},
        {0xFFF7F000, 100000, {2, 1, 0, 22050, modeStereo, 0, 0, 0, emphasisNone, 0}},
        // MPEG 2.5 reads as MPEG 2; emphasis bits 10 read as none.
        {0xFFE39082, 100000, {2, 3, 80, 22050, modeDualChannel, 0, 0, 0, emphasisNone, 10}},
        // MPEG 2 layer I repeats MPEG 1's column; MPEG 2 layer III has its own.
        {0xFFF71040, 100000, {2, 1, 32, 22050, modeJointStereo, 0, 0, 0, emphasisNone, 25}},
        {0xFFF39441, 100000, {2, 3, 80, 24000, modeJointStereo, 0, 0, 0, emphasis5015ms, 10}},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(audioFile(dir, k.header, k.length)), 0);
        SCOPED_TRACE(k.header);
        expectHeader(c.control, k.expected);
    }
}

TEST(MpegHeader, DecodesAtAudioStart) {
    ScratchDir dir;
    ControlOnDisk c;
    // A tag of 2038 bytes puts the audio at offset 2048.
    const auto tag = TagBuilder().v23().frame("TIT2", "\0x"s).padding(2026).bytes();
    ASSERT_EQ(tag.size(), 2048u);
    EXPECT_EQ(c.read(audioFile(dir, 0xFFFBE064, 5000000, 2048, tag)), 0);
    EXPECT_EQ(c.control.get_Bitrate(), 320);
    EXPECT_EQ(c.control.get_Length(), 124);
}

TEST(MpegHeader, LengthAbove16BitsIsHeldAt32767AndReadGoesOn) {
    ScratchDir dir;
    const std::pair<std::int64_t, Integer> cases[] = {{32890000, 32767}, {32890100, 32767},
                                                      {2000000000, 32767}};
    for (const auto& [length, expected] : cases) {
        ControlOnDisk c;
        const auto path = audioFile(dir, 0xFFF31000, length);
        EXPECT_EQ(c.read(path), 0);
        EXPECT_EQ(c.control.get_Bitrate(), 8);
        EXPECT_EQ(c.control.get_Length(), expected);
    }
}

TEST(MpegHeader, LengthRoundsToTheNearestSecond) {
    // 32 kbit/s * 125.467391304348 = 4014.956521739136 bytes a second.
    const double rate = 32 * 125.467391304348;
    EXPECT_EQ(estimateLength(static_cast<std::int64_t>(rate * 2.5) + 1, 32), 3);
    EXPECT_EQ(estimateLength(static_cast<std::int64_t>(rate * 2.4), 32), 2);
    EXPECT_EQ(estimateLength(0, 32), 0);
    EXPECT_EQ(estimateLength(1000000, 0), 0);
}

TEST(MpegHeader, FastDecodingAgreesWithTheBitTexts) {
    // Bitrates by the bit-text road: the index is positions 5 to 8 of the
    // header bits, read back with BitsToInteger.
    for (int byte3 = 0; byte3 < 256; byte3 += 16) {
        const Integer index = BitsToInteger(ByteToBits(static_cast<Integer>(byte3)).substr(0, 4));
        EXPECT_EQ(index, byte3 >> 4);
    }
    EXPECT_EQ(bitrateFor(1, 1, 14), 448);
    EXPECT_EQ(bitrateFor(1, 2, 13), 320);
    EXPECT_EQ(bitrateFor(2, 2, 14), 384);
    EXPECT_EQ(bitrateFor(2, 3, 9), 80);
    EXPECT_EQ(bitrateFor(2, 3, 14), 160);
}

TEST(MpegHeader, FileTooShortForTheHeaderFails62) {
    ScratchDir dir;
    ControlOnDisk c;
    EXPECT_EQ(c.read(dir.write("f.mp3", {0xFF, 0xFB, 0x90})), err::InputPastEndOfFile);
    EXPECT_EQ(c.control.get_Bitrate(), 0);
}

}  // namespace
}  // namespace tavrix
