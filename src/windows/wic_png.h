#pragma once
// PNG images through the system's imaging component (WIC), for the
// command-line host's picture files and form files. COM must be started on
// the calling thread.
#include <cstdint>
#include <span>
#include <vector>

#include "base/picture.h"

namespace tavrix::windows_platform {

// The picture's RGBA pixels as a PNG image with an alpha channel; raises 481
// for a picture without pixels.
std::vector<std::uint8_t> encodePng(const Picture& picture);

// A picture of the given kind, held as its RGBA pixels, from a PNG image;
// raises 481 for anything else.
PictureRef decodePng(std::span<const std::uint8_t> png, PictureKind kind);

}  // namespace tavrix::windows_platform
