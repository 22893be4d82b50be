#pragma once
#include <cstdint>
#include <span>

namespace tavrix {

struct ReadContext;
struct TavrixState;

// The bytes of the first frame that the MPEG phase looks at: its header and
// a Xing, Info or VBRI header, whose last field ends at byte 54 at the most.
// A Read that loads these with the tag reads nothing more for the phase.
inline constexpr std::int64_t kFirstFrameBytes = 54;

// Finds the first audio frame header at audioStart or, when the bytes there
// are no frame sync, behind it; decodes it into the MPEG properties and
// measures Length. Without a header the properties stay as Clear left them.
void readMpegHeader(ReadContext& ctx, std::int32_t audioStart);

// Decodes header bytes 2 to 4 into MPEGVersion, Layer, Bitrate, Frequency,
// PrivateBit, Mode, Copyright, Original and Emphasis. Bitrate is left as it
// is for the reserved layer, which has none.
void decodeMpegHeader(std::span<const std::uint8_t, 3> bytes, TavrixState& state);

}  // namespace tavrix
