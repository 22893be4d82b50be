#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "reference/bit_text.h"
#include "read/mpeg_header.h"
#include "state/tavrix_state.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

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

// The header decoded the long way, from its bit text: the last four bits of
// byte 2 and all of bytes 3 and 4, positions counted from 1, each field read
// back with BitsToInteger and looked up in tables of the published values.
TavrixState decodedFromBitText(std::uint8_t byte2, std::uint8_t byte3, std::uint8_t byte4) {
    const Text bits = ByteToBits(byte2).substr(4) + ByteToBits(byte3) + ByteToBits(byte4);
    const auto field = [&](std::size_t position, std::size_t length) {
        return BitsToInteger(bits.substr(position - 1, length));
    };
    // Kilobits per second by index, one column for each version and layer.
    constexpr Integer kBitrates[2][3][16] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    };
    constexpr Long kFrequencies[2][4] = {{44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}};
    constexpr Integer kLayers[4] = {0, 3, 2, 1};
    constexpr Long kEmphases[4] = {emphasisNone, emphasis5015ms, emphasisNone, emphasisCCITTj17};

    TavrixState s{nullptr};
    s.MPEGVersion = field(1, 1) == 0 ? 2 : 1;
    s.Layer = kLayers[field(2, 2)];
    if (s.Layer != 0) s.Bitrate = kBitrates[s.MPEGVersion - 1][s.Layer - 1][field(5, 4)];
    s.Frequency = kFrequencies[s.MPEGVersion - 1][field(9, 2)];
    s.PrivateBit = toVBool(field(12, 1) == 1);
    s.Mode = field(13, 2);  // stereo, joint stereo, dual channel, mono
    s.Copyright = toVBool(field(17, 1) == 1);
    s.Original = toVBool(field(18, 1) == 1);
    s.Emphasis = kEmphases[field(19, 2)];
    return s;
}

TEST(MpegHeader, FastDecodingAgreesWithTheBitTexts) {
    // Every value of the low four bits of byte 2 and of byte 3; for byte 4,
    // the values whose two halves repeat one pattern, which give every field
    // of that byte each of its values.
    for (int byte2 = 0; byte2 < 16; ++byte2)
        for (int byte3 = 0; byte3 < 256; ++byte3)
            for (int half = 0; half < 16; ++half) {
                const std::uint8_t h[3] = {static_cast<std::uint8_t>(0xF0 | byte2),
                                           static_cast<std::uint8_t>(byte3), static_cast<std::uint8_t>(half * 0x11)};
                TavrixState fast{nullptr};
                decodeMpegHeader(h, fast);
                const TavrixState slow = decodedFromBitText(h[0], h[1], h[2]);
                const auto fields = [](const TavrixState& s) {
                    return std::tuple{s.MPEGVersion, s.Layer,     s.Bitrate,  s.Frequency, s.PrivateBit,
                                      s.Mode,        s.Copyright, s.Original, s.Emphasis};
                };
                if (fields(fast) != fields(slow)) {
                    ADD_FAILURE() << "header bytes " << int{h[0]} << ' ' << int{h[1]} << ' ' << int{h[2]};
                    return;
                }
            }
}

TEST(MpegHeader, FileTooShortForTheHeaderFails62) {
    ScratchDir dir;
    ControlOnDisk c;
    EXPECT_EQ(c.read(dir.write("f.mp3", {0xFF, 0xFB, 0x90})), err::InputPastEndOfFile);
    EXPECT_EQ(c.control.get_Bitrate(), 0);
}

}  // namespace
}  // namespace tavrix::test
