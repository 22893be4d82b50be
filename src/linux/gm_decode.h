#pragma once
// Decoding picture files with GraphicsMagick, restricted to the formats a
// loader accepts: the format is recognised here and that one coder is forced,
// so no content can make GraphicsMagick run another coder or a delegate
// program.
#include <cstdint>
#include <span>

#include "base/text.h"
#include "base/picture.h"

namespace tavrix::linux_platform {

// How many bytes from the start of a file every recogniser needs at most.
inline constexpr std::size_t kSignatureBytes = 1024;

struct ImageFormat {
    const char* coder;  // the GraphicsMagick coder that reads it
    // Looks at the first kSignatureBytes bytes at most.
    bool (*recognises)(std::span<const std::uint8_t> bytes);
    PictureKind kind;
};

// The picture of the first format, in table order, that recognises the start
// of the file at path and decodes the file within the limits, the image
// library reading it itself; the platform's errors for a file that cannot be
// read, 481 when no format decodes it or it is larger than a picture may be.
PictureRef decodePictureFile(const Text& path, std::span<const ImageFormat> formats);

}  // namespace tavrix::linux_platform
