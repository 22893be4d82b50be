// PNG: the signature and the header chunk that must come first, with the
// dimensions and the pixel format a decoder allocates for. The chunks after
// it carry their own lengths and checksums, which decoders verify.
#include <string>

#include "pictures/headers/header_bytes.h"

namespace tavrix::picture_headers {

namespace {

// The bit depths each colour type allows.
bool depthFits(std::uint8_t colourType, std::uint8_t depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                 // palette
        case 2:                                                                              // RGB
        case 4:                                                                              // grey, alpha
        case 6: return depth == 8 || depth == 16;                                            // RGB, alpha
        default: return false;
    }
}

}  // namespace

PictureHeader checkPng(const ByteView& png) {
    constexpr std::uint64_t kChunk = 8;
    constexpr std::uint8_t kHeaderType[] = {'I', 'H', 'D', 'R'};
    png.require(kChunk, 8 + 13 + 4, "its header chunk");
    if (png.u32be(kChunk) != 13 || !png.startsWith(kHeaderType, kChunk + 4))
        refuse(png.format(), "no header chunk of 13 bytes at its start");
    const std::uint32_t width = png.u32be(kChunk + 8);
    const std::uint32_t height = png.u32be(kChunk + 12);
    const std::uint8_t depth = png.u8(kChunk + 16);
    const std::uint8_t colourType = png.u8(kChunk + 17);
    if (!depthFits(colourType, depth))
        refuse(png.format(), "colour type " + std::to_string(colourType) + " with " + std::to_string(depth) +
                                 " bits, which PNG does not have");
    if (png.u8(kChunk + 18) != 0 || png.u8(kChunk + 19) != 0 || png.u8(kChunk + 20) > 1)
        refuse(png.format(), "a compression, filter or interlace method that PNG does not have");
    requireWithinLimits(png.format(), width, height);
    return {PictureFormat::Png, width, height};
}

}  // namespace tavrix::picture_headers
