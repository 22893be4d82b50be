#pragma once
// The picture object: the stand-in for the platform's picture interface. A
// picture is complete in memory and owns its pixels; it never refers back to
// the file it was loaded from.
#include <cstdint>
#include <memory>
#include <vector>

namespace tavrix {

// The platform's picture kinds, numbered as its picture interface numbers them.
enum class PictureKind : std::int16_t { None = 0, Bitmap = 1, Metafile = 2, Icon = 3 };

class Picture {
public:
    // The empty picture: kind none, no pixels.
    Picture() = default;
    // pixels holds width * height RGBA quadruples, row by row from the top.
    Picture(PictureKind kind, std::int32_t width, std::int32_t height,
            std::vector<std::uint8_t> pixels);

    PictureKind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == PictureKind::None; }
    std::int32_t widthPixels() const { return width_; }
    std::int32_t heightPixels() const { return height_; }
    // Sizes in HIMETRIC units (0.01 mm) at 96 pixels per inch, as the
    // platform's picture interface reports them.
    std::int32_t widthHimetric() const;
    std::int32_t heightHimetric() const;
    const std::vector<std::uint8_t>& rgbaPixels() const { return pixels_; }

private:
    PictureKind kind_ = PictureKind::None;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// Pictures travel by reference, as picture objects do; a null reference is
// "no object", which is not the empty picture.
using PictureRef = std::shared_ptr<const Picture>;

PictureRef makeEmptyPicture();

}  // namespace tavrix
