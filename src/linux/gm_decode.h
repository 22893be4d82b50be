#pragma once
// Decoding picture bytes with GraphicsMagick, restricted to the formats a
// loader accepts: the format is recognised here and that one coder is forced,
// so no content can make GraphicsMagick run another coder or a delegate
// program.
#include <cstdint>
#include <span>
#include <vector>

#include "base/text.h"
#include "base/picture.h"

namespace tavrix::linux_platform {

struct ImageFormat {
    const char* coder;  // the GraphicsMagick coder that reads it
    bool (*recognises)(std::span<const std::uint8_t> bytes);
    PictureKind kind;
};

// The picture of the first format, in table order, that recognises the bytes
// and decodes them within the limits; error 481 when there is none.
PictureRef decodePicture(std::span<const std::uint8_t> bytes, std::span<const ImageFormat> formats);

// The whole file at path; the platform's errors for a file it cannot read,
// 481 for one larger than a picture may be.
std::vector<std::uint8_t> readPictureFile(const Text& path);

}  // namespace tavrix::linux_platform
