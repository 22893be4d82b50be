// The fields of the audio frame header as ISO/IEC 11172-3 (MPEG 1) and
// 13818-3 (MPEG 2, the lower sampling frequencies) define them, with MPEG 2.5
// (version bits 00) at 11025, 12000 and 8000 Hz.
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
        // 4,000,000 bytes at 128 kbit/s: 250 s.
        {0xFFFB9064, 4000000, {1, 3, 128, 44100, modeJointStereo, 0, 0, -1, emphasisNone, 250}},
        // A sync at AudioStart is decoded whatever follows it. Layer bits 00:
        // no bitrate and no length, the rest still decoded.
        {0xFFF99BCF, 100000, {1, 0, 0, 32000, modeMono, -1, -1, -1, emphasisCCITTj17, 0}},
        // Bitrate index 1111 gives 0 under every version and layer.
        {0xFFFDF000, 100000, {1, 2, 0, 44100, modeStereo, 0, 0, 0, emphasisNone, 0}},
        {0xFFF7F000, 100000, {2, 1, 0, 22050, modeStereo, 0, 0, 0, emphasisNone, 0}},
        // MPEG 2.5 reads as MPEG 2 at its own frequencies; emphasis bits 10
        // read as none. 100,000 bytes at 80 kbit/s: 10 s.
        {0xFFE39082, 100000, {2, 3, 80, 11025, modeDualChannel, 0, 0, 0, emphasisNone, 10}},
        {0xFFE31840, 100000, {2, 3, 8, 8000, modeJointStereo, 0, 0, 0, emphasisNone, 100}},
        // MPEG 2 Layer I, II and III at index 1001: 144, 80 and 80 kbit/s.
        {0xFFF79040, 90000, {2, 1, 144, 22050, modeJointStereo, 0, 0, 0, emphasisNone, 5}},
        {0xFFF59440, 100000, {2, 2, 80, 24000, modeJointStereo, 0, 0, 0, emphasisNone, 10}},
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
    // 4,997,952 bytes behind the tag at 320 kbit/s: 124.95 s.
    EXPECT_EQ(c.read(audioFile(dir, 0xFFFBE064, 5000000, 2048, tag)), 0);
    EXPECT_EQ(c.control.get_Bitrate(), 320);
    EXPECT_EQ(c.control.get_Length(), 125);
}

// The header decoded the long way, from its bit text: the version's two bits,
// the layer and the protection bit of byte 2 and all of bytes 3 and 4,
// positions counted from 1, each field read back with BitsToInteger and
// looked up in the standards' tables as they print them.
TavrixState decodedFromBitText(std::uint8_t byte2, std::uint8_t byte3, std::uint8_t byte4) {
    const Text bits = ByteToBits(byte2).substr(3) + ByteToBits(byte3) + ByteToBits(byte4);
    const auto field = [&](std::size_t position, std::size_t length) {
        return BitsToInteger(bits.substr(position - 1, length));
    };
    // ISO/IEC 11172-3, bitrate_index '0000' (free format) to '1111'
    // (forbidden), kbit/s of Layer I, Layer II and Layer III; free and
    // forbidden have no rate.
    constexpr Integer kMpeg1[16][3] = {
        {0, 0, 0},       {32, 32, 32},    {64, 48, 40},    {96, 56, 48},    {128, 64, 56},   {160, 80, 64},
        {192, 96, 80},   {224, 112, 96},  {256, 128, 112}, {288, 160, 128}, {320, 192, 160}, {352, 224, 192},
        {384, 256, 224}, {416, 320, 256}, {448, 384, 320}, {0, 0, 0},
    };
    // ISO/IEC 13818-3, the lower sampling frequencies: Layer I, and Layers
    // II and III.
    constexpr Integer kMpeg2[16][2] = {
        {0, 0},    {32, 8},   {48, 16},  {56, 24},  {64, 32},  {80, 40},   {96, 48},   {112, 56},
        {128, 64}, {144, 80}, {160, 96}, {176, 112}, {192, 128}, {224, 144}, {256, 160}, {0, 0},
    };
    // By the version bits 00 (MPEG 2.5), 01 (reserved: read as MPEG 1, whose
    // low bit it has), 10 (MPEG 2) and 11 (MPEG 1), for the frequency indexes
    // 00, 01, 10 and the reserved 11.
    constexpr Long kFrequencies[4][4] = {
        {11025, 12000, 8000, 0}, {44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};
    constexpr Integer kLayers[4] = {0, 3, 2, 1};
    constexpr Long kEmphases[4] = {emphasisNone, emphasis5015ms, emphasisNone, emphasisCCITTj17};

    TavrixState s{nullptr};
    const Integer versionBits = field(1, 2);
    s.MPEGVersion = versionBits % 2 == 1 ? 1 : 2;
    s.Layer = kLayers[field(3, 2)];
    const Integer index = field(6, 4);
    if (s.Layer != 0) s.Bitrate = s.MPEGVersion == 1 ? kMpeg1[index][s.Layer - 1] : kMpeg2[index][s.Layer == 1 ? 0 : 1];
    s.Frequency = kFrequencies[versionBits][field(10, 2)];
    s.PrivateBit = toVBool(field(13, 1) == 1);
    s.Mode = field(14, 2);  // stereo, joint stereo, dual channel, mono
    s.Copyright = toVBool(field(18, 1) == 1);
    s.Original = toVBool(field(19, 1) == 1);
    s.Emphasis = kEmphases[field(20, 2)];
    return s;
}

TEST(MpegHeader, DecodingAgreesWithTheStandardsTables) {
    // Every value of the low five bits of byte 2 and of byte 3; for byte 4,
    // the values whose two halves repeat one pattern, which give every field
    // of that byte each of its values.
    for (int byte2 = 0; byte2 < 32; ++byte2)
        for (int byte3 = 0; byte3 < 256; ++byte3)
            for (int half = 0; half < 16; ++half) {
                const std::uint8_t h[3] = {static_cast<std::uint8_t>(0xE0 | byte2),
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
    // Behind a tag: three bytes of the four at AudioStart.
    const auto cut = TagBuilder().v23().padding(20).audio({0x00, 0x00, 0x00}).bytes();
    EXPECT_EQ(c.read(dir.write("f.mp3", cut)), err::InputPastEndOfFile);
}

}  // namespace
}  // namespace tavrix::test
