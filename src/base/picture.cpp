/*
 * Derives HIMETRIC sizes from pixel sizes at 2540 units and 96 pixels to the inch, rounded to
 * nearest: 10 pixels give 265.
 */
#include "base/picture.h"

#include <cmath>

namespace tavrix {

std::int32_t pixelsToHimetric(std::int32_t pixels) {
    return static_cast<std::int32_t>(std::lround(pixels * 2540.0 / 96.0));
}

std::int32_t Picture::widthHimetric() const { return pixelsToHimetric(widthPixels()); }
std::int32_t Picture::heightHimetric() const { return pixelsToHimetric(heightPixels()); }

}  // namespace tavrix
