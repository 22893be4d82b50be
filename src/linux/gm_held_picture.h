#pragma once
// A picture as the image library decoded it: the image stays inside the
// picture codecs' module, in its own memory, and RGBA pixels are made only
// when asked (drawing, export, the copy a property bag saves). Kind and size
// are known from the start.
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/picture.h"
#include "base/runtime_error.h"
#include "linux/graphics_api.h"

namespace tavrix::linux_platform {

class GmHeldPicture final : public Picture {
public:
    // Takes the image; api is the table of the module that decoded it.
    GmHeldPicture(const GraphicsApi* api, GraphicsImage* image, PictureKind kind, std::int32_t width,
                  std::int32_t height)
        : api_(api), image_(image), kind_(kind), width_(width), height_(height) {}
    ~GmHeldPicture() override { api_->destroyImage(image_); }
    GmHeldPicture(const GmHeldPicture&) = delete;
    GmHeldPicture& operator=(const GmHeldPicture&) = delete;

    PictureKind kind() const override { return kind_; }
    std::int32_t widthPixels() const override { return width_; }
    std::int32_t heightPixels() const override { return height_; }
    std::vector<std::uint8_t> rgbaPixels() const override {
        std::vector<std::uint8_t> rgba;
        // The image's pixel view is one per image: two readers of the same
        // picture take turns; different pictures convert side by side.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (const int error = api_->exportRgba(image_, &rgba)) raise(error);
        return rgba;
    }

private:
    const GraphicsApi* api_;
    GraphicsImage* image_;
    PictureKind kind_;
    std::int32_t width_;
    std::int32_t height_;
    mutable std::mutex mutex_;
};

}  // namespace tavrix::linux_platform
