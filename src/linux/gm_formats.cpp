#include "linux/gm_formats.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

namespace tavrix::linux_platform {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool startsWith(Bytes bytes, std::initializer_list<std::uint8_t> head, std::size_t offset = 0) {
    return bytes.size() >= offset + head.size() && std::equal(head.begin(), head.end(), bytes.begin() + offset);
}

bool oneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool isBmp(Bytes b) { return startsWith(b, {'B', 'M'}); }
bool isGif(Bytes b) {
    return startsWith(b, {'G', 'I', 'F', '8', '7', 'a'}) || startsWith(b, {'G', 'I', 'F', '8', '9', 'a'});
}
bool isJpeg(Bytes b) { return startsWith(b, {0xFF, 0xD8, 0xFF}); }
bool isPcx(Bytes b) {
    return b.size() >= 128 && b[0] == 0x0A && oneOf(b[1], {0, 2, 3, 4, 5}) && b[2] <= 1;
}
bool isWmf(Bytes b) {
    // A placeable metafile, or a bare one: memory or disk type, 9-word header.
    return startsWith(b, {0xD7, 0xCD, 0xC6, 0x9A}) || startsWith(b, {1, 0, 9, 0}) ||
           startsWith(b, {2, 0, 9, 0});
}
bool isIcon(Bytes b) { return startsWith(b, {0, 0, 1, 0}) && b.size() > 6 && (b[4] | b[5]) != 0; }
bool isCursor(Bytes b) { return startsWith(b, {0, 0, 2, 0}) && b.size() > 6 && (b[4] | b[5]) != 0; }

bool isPng(Bytes b) { return startsWith(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}); }
bool isTiff(Bytes b) { return startsWith(b, {'I', 'I', 42, 0}) || startsWith(b, {'M', 'M', 0, 42}); }
bool isPict(Bytes b) {
    // Behind the 512-byte file header and the picture's size and frame: the
    // version opcode of version 2 or of version 1.
    constexpr std::size_t kVersionOffset = 522;
    return startsWith(b, {0x00, 0x11, 0x02, 0xFF}, kVersionOffset) || startsWith(b, {0x11, 0x01}, kVersionOffset);
}
bool isTarga(Bytes b) {
    // Targa has no signature; its header has to make sense.
    if (b.size() < 18) return false;
    const int width = b[12] | b[13] << 8, height = b[14] | b[15] << 8;
    return b[1] <= 1 && oneOf(b[2], {1, 2, 3, 9, 10, 11}) && oneOf(b[16], {8, 15, 16, 24, 32}) &&
           width > 0 && height > 0;
}
bool isGroup3Fax(Bytes b) {
    // Raw Group 3 data has no header but opens with an end-of-line code,
    // eleven zero bits and a one, after at most seven fill bits.
    const auto first = std::ranges::find_if(b, [](std::uint8_t byte) { return byte != 0; });
    if (first == b.begin() || first == b.end()) return false;
    const auto zeroBits = 8 * (first - b.begin()) + std::countl_zero(*first);
    return zeroBits >= 11 && zeroBits <= 18;
}

constexpr ImageFormat kStandardLoaderFormats[] = {
    {"BMP", isBmp, PictureKind::Bitmap},   {"GIF", isGif, PictureKind::Bitmap},
    {"JPEG", isJpeg, PictureKind::Bitmap}, {"PCX", isPcx, PictureKind::Bitmap},
    {"WMF", isWmf, PictureKind::Metafile}, {"ICO", isIcon, PictureKind::Icon},
    {"CUR", isCursor, PictureKind::Icon},
};

// The bitmaps, GIF, JPEG and icons too, which covers under a decoder's type
// often are, as the Windows platform's decoder reads them; an icon here is
// its first image as a bitmap, as there. The formats without a signature
// come last.
constexpr ImageFormat kPictureDecoderFormats[] = {
    {"PNG", isPng, PictureKind::Bitmap},   {"TIFF", isTiff, PictureKind::Bitmap},
    {"BMP", isBmp, PictureKind::Bitmap},   {"GIF", isGif, PictureKind::Bitmap},
    {"JPEG", isJpeg, PictureKind::Bitmap}, {"ICO", isIcon, PictureKind::Bitmap},
    {"PICT", isPict, PictureKind::Bitmap}, {"TGA", isTarga, PictureKind::Bitmap},
    {"FAX", isGroup3Fax, PictureKind::Bitmap},
};

}  // namespace

std::span<const ImageFormat> standardLoaderFormats() { return kStandardLoaderFormats; }
std::span<const ImageFormat> pictureDecoderFormats() { return kPictureDecoderFormats; }

}  // namespace tavrix::linux_platform
