#pragma once
#include "platform/pictures.h"

namespace tavrix::linux_platform {

// The platform picture loader, decoding with GraphicsMagick: bitmaps, GIF,
// JPEG, PCX, Windows metafiles, icons and cursors, recognised by content.
// Anything else, enhanced metafiles included, is error 481.
class GmPictureLoader final : public PictureLoader {
public:
    PictureRef loadPicture(const Text& path) override;
};

}  // namespace tavrix::linux_platform
