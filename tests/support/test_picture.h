#pragma once
// A picture of the tests' own: RGBA pixels in memory, as any platform's
// picture could hand them over.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/picture.h"

namespace tavrix::test {

class TestPicture final : public Picture {
public:
    TestPicture() = default;  // the empty picture
    TestPicture(PictureKind kind, std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels)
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

inline PictureRef makeEmptyPicture() { return std::make_shared<const TestPicture>(); }

}  // namespace tavrix::test
