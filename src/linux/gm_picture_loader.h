#pragma once
#include "platform/pictures.h"

namespace tavrix::linux_platform {

// The platform picture loader, decoding with GraphicsMagick.
class GmPictureLoader final : public PictureLoader {
public:
    PictureRef loadPicture(const Text& path) override;
};

}  // namespace tavrix::linux_platform
