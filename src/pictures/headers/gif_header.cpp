// GIF: the signature, the logical screen and its colour table, then the
// blocks up to the first image, whose descriptor, colour table and data
// sub-blocks must all be there. The loaders show the first image; a decoder
// may size its canvas by the screen or by the image, so both are held to the
// decoding limits.
#include <string>

#include "pictures/headers/header_bytes.h"

namespace tavrix::picture_headers {

namespace {

constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kHasColourTable = 0x80;

// Skips a colour table when the flags announce one.
std::uint64_t afterColourTable(const ByteView& gif, std::uint64_t position, std::uint8_t flags, const char* which) {
    if (!(flags & kHasColourTable)) return position;
    const std::uint64_t length = 3 * (std::uint64_t{2} << (flags & 7));
    gif.require(position, length, which);
    return position + length;
}

// Skips data sub-blocks up to and including their empty terminator.
std::uint64_t afterSubBlocks(const ByteView& gif, std::uint64_t position, const char* what) {
    for (;;) {
        gif.require(position, 1, what);
        const std::uint8_t length = gif.u8(position++);
        if (length == 0) return position;
        gif.require(position, length, what);
        position += length;
    }
}

}  // namespace

PictureHeader checkGif(const ByteView& gif) {
    const std::int64_t screenWidth = gif.u16le(6);
    const std::int64_t screenHeight = gif.u16le(8);
    requireWithinLimits(gif.format(), screenWidth, screenHeight);
    std::uint64_t position = afterColourTable(gif, 13, gif.u8(10), "its global colour table");
    for (;;) {
        gif.require(position, 1, "the block after byte " + std::to_string(position));
        const std::uint8_t block = gif.u8(position);
        if (block == kExtension) {
            gif.require(position + 1, 1, "an extension's label");
            position = afterSubBlocks(gif, position + 2, "an extension's data");
        } else if (block == kImage) {
            gif.require(position, 10, "its image descriptor");
            const std::int64_t width = gif.u16le(position + 5);
            const std::int64_t height = gif.u16le(position + 7);
            requireWithinLimits(gif.format(), width, height);
            position = afterColourTable(gif, position + 10, gif.u8(position + 9), "its image's colour table");
            const std::uint8_t codeSize = gif.u8(position);
            if (codeSize < 1 || codeSize > 8)
                refuse(gif.format(), "an LZW code size of " + std::to_string(codeSize) + " where 1 to 8 are allowed");
            afterSubBlocks(gif, position + 1, "its image data");
            return {PictureFormat::Gif, width, height};
        } else if (block == kTrailer) {
            refuse(gif.format(), "no image before its trailer");
        } else {
            refuse(gif.format(), "a block of kind " + std::to_string(block) + " at byte " + std::to_string(position) +
                                     ", which GIF does not have");
        }
    }
}

}  // namespace tavrix::picture_headers
