#pragma once
#include "platform/pictures.h"

namespace tavrix::linux_platform {

// The outside picture decoder, a component of the platform created by program
// identifier: PNG, TIFF, Targa, PICT and Group 3 fax, decoded with
// GraphicsMagick. Anything else is error 481.
class GmPictureDecoder final : public PictureDecoderObject {
public:
    PictureRef LoadPicture(Text& path) override;
};

}  // namespace tavrix::linux_platform
