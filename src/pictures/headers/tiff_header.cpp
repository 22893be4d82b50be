// TIFF: the byte order, the first image file directory inside the bytes, and
// the width and length of the first image in it, which a decoder allocates
// for. The strips and tiles that the directory points to are the decoder's
// to bound.
#include <string>

#include "pictures/headers/header_bytes.h"

namespace tavrix::picture_headers {

PictureHeader checkTiff(const ByteView& tiff) {
    const bool littleEndian = tiff.u8(0) == 'I';
    const auto u16 = [&](std::uint64_t at) { return littleEndian ? tiff.u16le(at) : tiff.u16be(at); };
    const auto u32 = [&](std::uint64_t at) { return littleEndian ? tiff.u32le(at) : tiff.u32be(at); };
    constexpr std::uint16_t kImageWidth = 256, kImageLength = 257;
    constexpr std::uint16_t kShort = 3, kLong = 4;

    const std::uint64_t directory = u32(4);
    if (directory < 8) refuse(tiff.format(), "its first directory at byte " + std::to_string(directory));
    const std::uint64_t entries = u16(directory);
    tiff.require(directory + 2, entries * 12, "its first directory");
    std::int64_t size[2] = {0, 0};
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = directory + 2 + 12 * i;
        const std::uint16_t tag = u16(entry);
        if (tag != kImageWidth && tag != kImageLength) continue;
        const std::uint16_t type = u16(entry + 2);
        if ((type != kShort && type != kLong) || u32(entry + 4) != 1)
            refuse(tiff.format(), "an image size of type " + std::to_string(type) + " where one number belongs");
        size[tag - kImageWidth] = type == kShort ? u16(entry + 8) : u32(entry + 8);
    }
    requireWithinLimits(tiff.format(), size[0], size[1]);
    return {PictureFormat::Tiff, size[0], size[1]};
}

}  // namespace tavrix::picture_headers
