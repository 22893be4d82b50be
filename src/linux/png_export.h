#pragma once
#include "base/text.h"
#include "base/picture.h"

namespace tavrix::linux_platform {

// Writes the picture as a PNG file at path, replacing any file there. The
// empty picture has no pixels to write: error 5.
void savePictureAsPng(const Picture& picture, const Text& path);

}  // namespace tavrix::linux_platform
