#pragma once
// A picture held as RGBA pixels in memory: what a platform's loader hands
// over when it has the pixels themselves, the empty picture, the control's
// own drawings, and the pictures of tests.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/picture.h"

namespace tavrix {

class RgbaPicture final : public Picture {
public:
    // The empty picture: kind none, no pixels.
    RgbaPicture() = default;
    // pixels holds width * height RGBA quadruples, row by row from the top.
    RgbaPicture(PictureKind kind, std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels)
        : kind_(kind), width_(width), height_(height), pixels_(std::move(pixels)) {}

    PictureKind kind() const override { return kind_; }
    std::int32_t widthPixels() const override { return width_; }
    std::int32_t heightPixels() const override { return height_; }
    std::vector<std::uint8_t> rgbaPixels() const override { return pixels_; }

private:
    PictureKind kind_ = PictureKind::None;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

inline PictureRef makeEmptyPicture() { return std::make_shared<const RgbaPicture>(); }

}  // namespace tavrix
