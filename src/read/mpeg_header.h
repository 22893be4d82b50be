#pragma once
#include <cstdint>
#include <span>

namespace tavrix {

struct ReadContext;
struct TavrixState;

// Decodes the MPEG audio header at audioStart into the MPEG properties and
// estimates Length from the file size and the bitrate.
void readMpegHeader(ReadContext& ctx, std::int32_t audioStart);

// Decodes header bytes 2 to 4 into MPEGVersion, Layer, Bitrate, Frequency,
// PrivateBit, Mode, Copyright, Original and Emphasis. Bitrate is left as it
// is for the reserved layer, which has none.
void decodeMpegHeader(std::span<const std::uint8_t, 3> bytes, TavrixState& state);

// Kilobits per second for a version (1 or 2), layer (1 to 3) and index (0 to 15).
std::int16_t bitrateFor(int mpegVersion, int layer, int index);

// Whole seconds of audio: the rounded quotient of the audio bytes by the
// bitrate's byte rate, 32767 when it does not fit 16 bits.
std::int16_t estimateLength(std::int64_t audioBytes, std::int16_t bitrate);

}  // namespace tavrix
