#pragma once
// Pictures as PNG images, through the image library.
#include <cstdint>
#include <span>
#include <vector>

#include "base/picture.h"

namespace tavrix::linux_platform {

// The picture's own RGBA pixels as a PNG image; raises 481 for a picture
// without pixels.
std::vector<std::uint8_t> encodePng(const Picture& picture);
// The same for pixels already made: width * height RGBA quadruples.
std::vector<std::uint8_t> encodePng(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgba);

// A picture of the given kind from a PNG image; raises 481 for anything else.
PictureRef decodePng(std::span<const std::uint8_t> png, PictureKind kind);

}  // namespace tavrix::linux_platform
