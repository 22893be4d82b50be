// JPEG: the start-of-image marker, then a walk over the marker segments,
// each inside the bytes, up to the first scan; on the way the one frame
// header, whose dimensions a decoder allocates for before it reads any
// pixel. The entropy-coded data after the scan header is the decoder's to
// read: decoders end a cut scan on their own.
#include <string>

#include "pictures/headers/header_bytes.h"

namespace tavrix::picture_headers {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

bool isFrameHeader(std::uint8_t marker) {
    // SOF0 to SOF15, but for DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}
bool isLossless(std::uint8_t marker) { return marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF; }
// Markers that stand alone, without a length: TEM and the restart markers.
bool standsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

std::string hex(std::uint8_t marker) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("FF") + kDigits[marker >> 4] + kDigits[marker & 15];
}

PictureHeader readFrameHeader(const ByteView& jpeg, std::uint64_t segment, std::uint16_t length, std::uint8_t marker) {
    const std::uint8_t precision = jpeg.u8(segment + 2);
    const std::int64_t height = jpeg.u16be(segment + 3);
    const std::int64_t width = jpeg.u16be(segment + 5);
    const std::uint8_t components = jpeg.u8(segment + 7);
    const bool precisionFits = isLossless(marker) ? precision >= 2 && precision <= 16 : precision == 8 || precision == 12;
    if (!precisionFits) refuse(jpeg.format(), std::to_string(precision) + " bits a sample in its frame header");
    if (height == 0) refuse(jpeg.format(), "a frame whose height comes later (a DNL marker), which the loaders do not read");
    if (components < 1 || components > 4)
        refuse(jpeg.format(), std::to_string(components) + " colour components where 1 to 4 are allowed");
    if (length != 8 + 3 * components)
        refuse(jpeg.format(), "a frame header of " + countOfBytes(length) + " for " + std::to_string(components) +
                                  " components");
    for (std::uint8_t c = 0; c < components; ++c) {
        const std::uint8_t sampling = jpeg.u8(segment + 9 + 3u * c);
        const int horizontal = sampling >> 4, vertical = sampling & 15;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4)
            refuse(jpeg.format(), "sampling factors of " + std::to_string(horizontal) + " x " +
                                      std::to_string(vertical) + " where 1 to 4 are allowed");
    }
    requireWithinLimits(jpeg.format(), width, height);
    return {PictureFormat::Jpeg, width, height};
}

}  // namespace

PictureHeader checkJpeg(const ByteView& jpeg) {
    std::uint64_t position = 2;  // after the start of image
    bool haveFrame = false;
    PictureHeader frame{PictureFormat::Jpeg, 0, 0};
    for (;;) {
        jpeg.require(position, 2, "the marker at byte " + std::to_string(position));
        if (jpeg.u8(position) != kMarker)
            refuse(jpeg.format(), "byte " + std::to_string(position) + " where a marker should begin");
        // Any number of fill bytes may come before a marker.
        while (jpeg.u8(position) == kMarker) {
            ++position;
            jpeg.require(position, 1, "the marker at byte " + std::to_string(position));
        }
        const std::uint8_t marker = jpeg.u8(position++);
        if (standsAlone(marker)) continue;
        if (marker == 0 || marker == kStartOfImage || marker == kEndOfImage)
            refuse(jpeg.format(), "marker " + hex(marker) + " before its first scan");
        if (marker == 0xDE || marker == 0xDF)
            refuse(jpeg.format(), "a hierarchical frame (marker " + hex(marker) + "), which the loaders do not read");
        const std::uint16_t length = jpeg.u16be(position);
        if (length < 2) refuse(jpeg.format(), "a segment of " + countOfBytes(length) + " after marker " + hex(marker));
        jpeg.require(position, length, "the segment of marker " + hex(marker));
        if (isFrameHeader(marker)) {
            if (haveFrame) refuse(jpeg.format(), "a second frame header");
            frame = readFrameHeader(jpeg, position, length, marker);
            haveFrame = true;
        } else if (marker == kStartOfScan) {
            if (!haveFrame) refuse(jpeg.format(), "a scan before its frame header");
            return frame;
        }
        position += length;
    }
}

}  // namespace tavrix::picture_headers
