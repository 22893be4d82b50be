#include "read/mpeg_header.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "read/id3v1_tag.h"
#include "read/read_context.h"

namespace tavrix {

namespace {

constexpr const char* kPhase = "MPEG header";

// Columns: MPEG 1 layers I, II, III (ISO/IEC 11172-3), then MPEG 2 layers I,
// II, III (ISO/IEC 13818-3's lower sampling frequencies, which MPEG 2.5 uses
// too). Index 0000 is the free format and 1111 forbidden: neither has a rate.
constexpr std::array<std::array<std::int16_t, 6>, 16> kBitrates{{
    {0, 0, 0, 0, 0, 0},
    {32, 32, 32, 32, 8, 8},
    {64, 48, 40, 48, 16, 16},
    {96, 56, 48, 56, 24, 24},
    {128, 64, 56, 64, 32, 32},
    {160, 80, 64, 80, 40, 40},
    {192, 96, 80, 96, 48, 48},
    {224, 112, 96, 112, 56, 56},
    {256, 128, 112, 128, 64, 64},
    {288, 160, 128, 144, 80, 80},
    {320, 192, 160, 160, 96, 96},
    {352, 224, 192, 176, 112, 112},
    {384, 256, 224, 192, 128, 128},
    {416, 320, 256, 224, 144, 144},
    {448, 384, 320, 256, 160, 160},
    {0, 0, 0, 0, 0, 0},
}};
// By the two version bits: MPEG 2.5, reserved, MPEG 2, MPEG 1. The reserved
// bits read as MPEG 1, whose low bit they share.
constexpr std::array<std::array<std::int32_t, 4>, 4> kFrequencies{{
    {11025, 12000, 8000, 0},
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
}};
constexpr unsigned kReservedVersion = 1;
constexpr unsigned kMpeg1 = 3;
constexpr std::array<std::int16_t, 4> kLayerFromBits{0, 3, 2, 1};
constexpr std::array<std::int32_t, 4> kEmphasisFromBits{emphasisNone, emphasis5015ms, emphasisNone,
                                                        emphasisCCITTj17};

// The fields of header byte 2 and 3 (the sync's second byte and the next).
constexpr unsigned versionBits(std::uint8_t b) { return (b >> 3) & 0x03u; }
constexpr unsigned layerBits(std::uint8_t b) { return (b >> 1) & 0x03u; }
constexpr bool isMpeg1(unsigned version) { return (version & 0x01u) != 0; }

constexpr std::int16_t bitrateOf(unsigned version, int layer, unsigned index) {
    return kBitrates[index][static_cast<std::size_t>((isMpeg1(version) ? 0 : 3) + layer - 1)];
}

constexpr std::int64_t frameLengthOf(unsigned version, int layer, unsigned bitrateIndex, unsigned frequencyIndex,
                                     bool padding) {
    const std::int64_t bitsPerSecond = std::int64_t{bitrateOf(version, layer, bitrateIndex)} * 1000;
    const std::int64_t frequency = kFrequencies[version][frequencyIndex];
    const std::int64_t pad = padding ? 1 : 0;
    if (layer == 1) return (12 * bitsPerSecond / frequency + pad) * 4;
    if (layer == 2 || version == kMpeg1) return 144 * bitsPerSecond / frequency + pad;
    return 72 * bitsPerSecond / frequency + pad;
}

// The longest frame of any valid header: how far past the last sync the
// search may look for the next frame.
constexpr std::int64_t longestFrame() {
    std::int64_t longest = 0;
    for (unsigned version : {0u, 2u, 3u})
        for (int layer = 1; layer <= 3; ++layer)
            for (unsigned index = 1; index < 15; ++index)
                for (unsigned frequency = 0; frequency < 3; ++frequency)
                    longest = std::max(longest, frameLengthOf(version, layer, index, frequency, true));
    return longest;
}
constexpr std::int64_t kLongestFrame = longestFrame();
static_assert(kLongestFrame == 2881, "Layer II at 160 kbit/s and 8000 Hz, padded");

// A header behind AudioStart is looked for where its sync begins within
// this many bytes after it.
constexpr std::int64_t kSearchReach = 65535;
// The search reads, in one go, every byte that a sync at the end of its
// reach and the header of the frame after it can take.
constexpr std::int64_t kSearchBytes = kSearchReach + kLongestFrame + 4;

constexpr bool beginsWithSync(std::span<const std::uint8_t> b) {
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

// A frame sync and a header whose version, layer, bitrate index and
// frequency index are none of the reserved, free or forbidden values.
bool isValidHeader(std::span<const std::uint8_t, 4> h) {
    if (!beginsWithSync(h)) return false;
    const unsigned bitrateIndex = h[2] >> 4;
    return versionBits(h[1]) != kReservedVersion && layerBits(h[1]) != 0 && bitrateIndex != 0 &&
           bitrateIndex != 15 && ((h[2] >> 2) & 0x03) != 3;
}

// The bytes of the frame that a valid header begins, its padding included.
std::int64_t frameLength(std::span<const std::uint8_t, 4> h) {
    return frameLengthOf(versionBits(h[1]), kLayerFromBits[layerBits(h[1])], h[2] >> 4, (h[2] >> 2) & 0x03,
                         (h[2] & 0x02) != 0);
}

// Two headers of one stream: the same version bits, layer and frequency.
bool sameStream(std::span<const std::uint8_t, 4> a, std::span<const std::uint8_t, 4> b) {
    return ((a[1] ^ b[1]) & 0x1E) == 0 && ((a[2] ^ b[2]) & 0x0C) == 0;
}

// The offset in bytes of the first valid header that begins at or before
// lastStart and whose next frame begins with a valid header of its stream.
std::optional<std::size_t> findHeaderPair(std::span<const std::uint8_t> bytes, std::size_t lastStart) {
    if (bytes.size() < 4) return std::nullopt;
    const std::size_t end = std::min(bytes.size() - 4, lastStart) + 1;
    for (std::size_t at = 0; at < end; ++at) {
        const void* sync = std::memchr(bytes.data() + at, 0xFF, end - at);
        if (!sync) break;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(sync) - bytes.data());
        const auto header = bytes.subspan(at).first<4>();
        if (!isValidHeader(header)) continue;
        const auto next = at + static_cast<std::size_t>(frameLength(header));
        if (next + 4 > bytes.size()) continue;
        const auto nextHeader = bytes.subspan(next).first<4>();
        if (isValidHeader(nextHeader) && sameStream(header, nextHeader)) return at;
    }
    return std::nullopt;
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

constexpr std::uint32_t idOf(const char (&id)[5]) {
    return std::uint32_t{static_cast<std::uint8_t>(id[0])} << 24 | std::uint32_t{static_cast<std::uint8_t>(id[1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(id[2])} << 8 | static_cast<std::uint8_t>(id[3]);
}

std::uint32_t idAt(std::span<const std::uint8_t> frame, std::size_t at) {
    return frame.size() >= at + 4 ? bigEndian32(frame, at) : 0;
}

// What a Xing, Info or VBRI header in the first frame says of the stream.
struct StreamCount {
    std::uint32_t frames = 0;
    std::optional<std::uint32_t> bytes;  // only when they give the average bitrate
};

// A Xing or Info header stands behind the side information of a Layer III
// frame (32, 17 or 9 bytes after the 4 of the header, 2 more with a CRC),
// where encoders put it whatever the layer; a VBRI header at byte 36. An
// encoder that protects its frames with a CRC may still write the Xing
// frame where it stands without one (lame does): that place is looked at
// when the other holds no header.
std::optional<StreamCount> streamCount(std::span<const std::uint8_t> frame, const TavrixState& s) {
    const bool mono = s.Mode == modeMono;
    const bool crc = (frame[1] & 0x01) == 0;
    std::size_t at = s.MPEGVersion == 1 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    const auto isXingOrInfo = [&](std::size_t offset) {
        const std::uint32_t id = idAt(frame, offset);
        return id == idOf("Xing") || id == idOf("Info");
    };
    if (crc && (isXingOrInfo(at + 2) || !isXingOrInfo(at))) at += 2;
    const std::uint32_t id = idAt(frame, at);
    const bool xing = id == idOf("Xing");
    if (xing || id == idOf("Info")) {
        constexpr std::uint32_t kFramesFlag = 0x01, kBytesFlag = 0x02;
        if (frame.size() < at + 12) return std::nullopt;
        const std::uint32_t flags = bigEndian32(frame, at + 4);
        if (!(flags & kFramesFlag)) return std::nullopt;
        StreamCount count{bigEndian32(frame, at + 8), std::nullopt};
        // Info marks a constant bitrate, and its byte count, unlike its
        // frame count, takes in the Info frame itself: the header's bitrate
        // is the truer one.
        if (xing && (flags & kBytesFlag) && frame.size() >= at + 16) count.bytes = bigEndian32(frame, at + 12);
        return count;
    }
    constexpr std::size_t kVbri = 36;
    if (idAt(frame, kVbri) == idOf("VBRI") && frame.size() >= kVbri + 18)
        return StreamCount{bigEndian32(frame, kVbri + 14), bigEndian32(frame, kVbri + 10)};
    return std::nullopt;
}

std::int16_t samplesPerFrame(const TavrixState& s) {
    if (s.Layer == 1) return 384;
    if (s.Layer == 2 || (s.Layer == 3 && s.MPEGVersion == 1)) return 1152;
    if (s.Layer == 3) return 576;
    return 0;
}

// Rounded half to even and held at the largest 16-bit value.
std::int16_t wholeNumber(double value) {
    const double rounded = std::nearbyint(value);
    if (rounded > 32767.0) return 32767;
    return static_cast<std::int16_t>(rounded);
}

// Whole seconds of constant-bitrate audio: its bytes at the bitrate.
std::int16_t constantBitrateLength(std::int64_t audioBytes, std::int16_t bitrate) {
    if (bitrate <= 0) return 0;
    return wholeNumber(static_cast<double>(std::max<std::int64_t>(audioBytes, 0)) * 8.0 / (bitrate * 1000.0));
}

// The first frame header behind audioStart (0-based), or none.
std::optional<std::int64_t> searchHeader(FileBlocks& file, std::int64_t audioStart) {
    const auto bytes = file.bytesUpTo(audioStart + 1, kSearchBytes, "the audio searched for a frame header");
    const auto found = findHeaderPair(bytes, static_cast<std::size_t>(kSearchReach));
    if (!found) return std::nullopt;
    return audioStart + static_cast<std::int64_t>(*found);
}

}  // namespace




void decodeMpegHeader(std::span<const std::uint8_t, 3> h, TavrixState& s) {
    const unsigned version = versionBits(h[0]);
    s.MPEGVersion = isMpeg1(version) ? 1 : 2;
    s.Layer = kLayerFromBits[layerBits(h[0])];
    if (s.Layer != 0) s.Bitrate = bitrateOf(version, s.Layer, h[1] >> 4);
    s.Frequency = kFrequencies[version][(h[1] >> 2) & 0x03];
    s.PrivateBit = toVBool(h[1] & 0x01);
    s.Mode = h[2] >> 6;
    s.Copyright = toVBool(h[2] & 0x08);
    s.Original = toVBool(h[2] & 0x04);
    s.Emphasis = kEmphasisFromBits[h[2] & 0x03];
}

void readMpegHeader(ReadContext& ctx, std::int32_t audioStart) {
    ctx.file.setPlace(kPhase);
    FileBlocks& file = ctx.file;
    // A file that ends inside the four bytes at AudioStart is cut short,
    // header or not.
    file.bytesAt(std::int64_t{audioStart} + 2, 3, "the MPEG audio header's bytes 2 to 4");
    std::int64_t headerOffset = audioStart;
    auto frame = file.bytesUpTo(headerOffset + 1, kFirstFrameBytes);
    if (!beginsWithSync(frame)) {
        const auto found = searchHeader(file, audioStart);
        if (!found) return;
        headerOffset = *found;
        frame = file.bytesUpTo(headerOffset + 1, kFirstFrameBytes);  // loaded by the search
    }

    TavrixState& s = ctx.state;
    decodeMpegHeader(frame.subspan<1, 3>(), s);
    const std::int16_t samples = samplesPerFrame(s);
    if (samples != 0 && s.Frequency != 0) {
        if (const auto count = streamCount(frame, s)) {
            const double seconds = static_cast<double>(count->frames) * samples / s.Frequency;
            s.Length = wholeNumber(seconds);
            if (count->bytes && seconds > 0) s.Bitrate = wholeNumber(*count->bytes * 8.0 / seconds / 1000.0);
            return;
        }
    }
    // The audio runs from the header to the end of the file, or to an ID3v1
    // tag there, which the ID3v1 phase then finds loaded.
    std::int64_t audioEnd = file.length();
    if (audioEnd >= id3v1::kSize) {
        const auto tail = file.bytesAt(audioEnd - id3v1::kSize + 1, id3v1::kSize, "the ID3v1 tag");
        if (tail[0] == 'T' && tail[1] == 'A' && tail[2] == 'G') audioEnd -= id3v1::kSize;
    }
    s.Length = constantBitrateLength(audioEnd - headerOffset, s.Bitrate);
}

}  // namespace tavrix
