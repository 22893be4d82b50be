// Icons and cursors: the directory and every entry of it, each image inside
// the bytes, and each image checked in turn as the bitmap or PNG it holds.
// A loader picks one entry by its own rule and hands its bytes on as the
// entry describes them, so every entry has to hold.
#include <string>

#include "pictures/headers/header_bytes.h"

namespace tavrix::picture_headers {

PictureHeader checkIcon(const ByteView& icon) {
    constexpr std::uint64_t kDirectory = 6, kEntry = 16;
    constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const bool cursor = icon.u16le(2) == 2;
    const std::uint64_t count = icon.u16le(4);
    if (count == 0) refuse(icon.format(), "a directory of no images");
    icon.require(kDirectory, count * kEntry, "its directory of " + std::to_string(count) + " images");
    PictureHeader first{cursor ? PictureFormat::Cursor : PictureFormat::Icon, 0, 0};
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = kDirectory + i * kEntry;
        const std::uint64_t length = icon.u32le(entry + 8);
        const std::uint64_t offset = icon.u32le(entry + 12);
        const std::string which = "image " + std::to_string(i + 1);
        if (offset < kDirectory + count * kEntry)
            refuse(icon.format(), which + " at byte " + std::to_string(offset) + ", inside the directory");
        const ByteView image = icon.sub(offset, length, which);
        const PictureHeader found = image.startsWith(kPngSignature)
                                        ? checkPng(image.as(cursor ? "PNG in a cursor" : "PNG in an icon"))
                                        : checkIconBitmap(image);
        if (i == 0) {
            first.width = found.width;
            first.height = found.height;
        }
    }
    return first;
}

}  // namespace tavrix::picture_headers
