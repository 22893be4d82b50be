#pragma once
// How the control looks on its host's form, and the size it keeps there.
#include <cstdint>

#include "base/picture.h"

namespace tavrix {

inline constexpr std::int32_t kTwipsPerPixel = 15;
// The control is as large as its face: 38 pixels square.
inline constexpr int kFacePixels = 38;
inline constexpr std::int32_t kControlSizeTwips = kFacePixels * kTwipsPerPixel;

// The control's own image holders (the empty picture and the slots) stand far
// outside its visible area, so that none of them is ever seen.
struct ImageHolderPlace {
    std::int32_t left, top, width, height;  // twips
};
inline constexpr ImageHolderPlace kEmptyPictureHolder{3420, 3180, 375, 375};
inline constexpr ImageHolderPlace kSlotPictureHolder{3420, 3780, 375, 375};

struct BitmapResource {
    int number;
    int bitsPerPixel;
    PictureRef picture;
};

inline constexpr int kToolboxBitmapResource = 30000;

// The face: a light grey square with a raised edge, the maker's mark and
// the product's short name in blue.
PictureRef controlFace();

// The picture a host's toolbox shows for the control: 16 x 15 pixels.
const BitmapResource& toolboxBitmap();

}  // namespace tavrix
