/*
 * Builds pictures that take over their pixel buffer by move, and derives their HIMETRIC sizes from
 * the stored pixel sizes on request.
 */
#include "pictures/picture.h"

#include <cmath>
#include <utility>

namespace tavrix {

namespace {
std::int32_t pixelsToHimetric(std::int32_t pixels) {
    // 96 pixels give 2540; 1 pixel gives 26.46, rounded to 26.
    return static_cast<std::int32_t>(std::lround(pixels * 2540.0 / 96.0));
}
}  // namespace

Picture::Picture(PictureKind kind, std::int32_t width, std::int32_t height,
                 std::vector<std::uint8_t> pixels)
    : kind_(kind), width_(width), height_(height), pixels_(std::move(pixels)) {}

std::int32_t Picture::widthHimetric() const { return pixelsToHimetric(width_); }
std::int32_t Picture::heightHimetric() const { return pixelsToHimetric(height_); }

PictureRef makeEmptyPicture() { return std::make_shared<const Picture>(); }

}  // namespace tavrix
