/*
 * Reads three bytes of an MPEG audio header, decodes them through lookup tables into the shared
 * state, then estimates the playing time. The order matters: the estimate uses the bitrate that
 * the state holds after decoding. Reserved layer and frequency bits give 0, not an error.
 */
#include "read/mpeg_header.h"

#include <array>
#include <cmath>

#include "read/read_context.h"

namespace tavrix {

namespace {
// Columns: MPEG 1 layers I, II, III, then MPEG 2 layers I, II, III. The MPEG 2
// layer I and II columns repeat MPEG 1's.
constexpr std::array<std::array<std::int16_t, 6>, 16> kBitrates{{
    {0, 0, 0, 0, 0, 0},
    {32, 32, 32, 32, 32, 8},
    {64, 48, 40, 64, 48, 16},
    {96, 56, 48, 96, 56, 24},
    {128, 64, 56, 128, 64, 32},
    {160, 80, 64, 160, 80, 40},
    {192, 96, 80, 192, 96, 48},
    {224, 112, 96, 224, 112, 56},
    {256, 128, 112, 256, 128, 64},
    {288, 160, 128, 288, 160, 80},
    {320, 192, 160, 320, 192, 96},
    {352, 224, 192, 352, 224, 112},
    {384, 256, 224, 384, 256, 128},
    {416, 320, 256, 416, 320, 144},
    {448, 384, 320, 448, 384, 160},
    {0, 0, 0, 0, 0, 0},
}};
constexpr std::array<std::array<std::int32_t, 4>, 2> kFrequencies{{
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
}};
// The layer bits count backwards: 3 is layer I, 1 is layer III, and 0 is the reserved layer.
constexpr std::array<std::int16_t, 4> kLayerFromBits{0, 3, 2, 1};
constexpr std::array<std::int32_t, 4> kEmphasisFromBits{emphasisNone, emphasis5015ms, emphasisNone,
                                                        emphasisCCITTj17};
// Bytes per second of one kilobit per second, as the estimate has always used.
constexpr double kBytesPerKilobitSecond = 125.467391304348;
}  // namespace

// The layer must be 1 to 3, since 0 would pick a wrong column or one before the row. Version 2,
// layer 3, index 8 gives column 5 and 64 kilobits.
std::int16_t bitrateFor(int mpegVersion, int layer, int index) {
    return kBitrates[static_cast<std::size_t>(index)][static_cast<std::size_t>((mpegVersion - 1) * 3 + layer - 1)];
}

std::int16_t estimateLength(std::int64_t audioBytes, std::int16_t bitrate) {
    // Bitrate indexes 0 and 15 yield 0, which must not reach the division.
    if (bitrate == 0) return 0;
    const double seconds = std::nearbyint(static_cast<double>(audioBytes) /
                                          (bitrate * kBytesPerKilobitSecond));
    // Clamped before the cast, which is undefined for a double outside the 16-bit range.
    if (seconds > 32767.0) return 32767;
    return static_cast<std::int16_t>(seconds);
}

void decodeMpegHeader(std::span<const std::uint8_t, 3> h, TavrixState& s) {
    s.MPEGVersion = (h[0] & 0x08) ? 1 : 2;
    s.Layer = kLayerFromBits[(h[0] >> 1) & 0x03];
    if (s.Layer != 0) s.Bitrate = bitrateFor(s.MPEGVersion, s.Layer, h[1] >> 4);
    s.Frequency = kFrequencies[static_cast<std::size_t>(s.MPEGVersion - 1)][(h[1] >> 2) & 0x03];
    s.PrivateBit = toVBool(h[1] & 0x01);
    s.Mode = h[2] >> 6;
    s.Copyright = toVBool(h[2] & 0x08);
    s.Original = toVBool(h[2] & 0x04);
    s.Emphasis = kEmphasisFromBits[h[2] & 0x03];
}

void readMpegHeader(ReadContext& ctx, std::int32_t audioStart) {
    // Header bytes 2 to 4; byte 1 (the sync) is never looked at.
    ctx.file.setPlace("MPEG header");
    // audioStart counts from 0 and file positions from 1, so header byte 1 is at audioStart + 1
    // and byte 2 at audioStart + 2.
    const auto h = ctx.file.bytesAt(std::int64_t{audioStart} + 2, 3, "the MPEG audio header's bytes 2 to 4");
    TavrixState& s = ctx.state;
    decodeMpegHeader(h.first<3>(), s);
    s.Length = estimateLength(ctx.file.length() - audioStart, s.Bitrate);
}

}  // namespace tavrix
