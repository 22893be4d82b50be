#pragma once
// The picture interface through which the control holds pictures. The
// platform makes them (its loader, its property bag); the control only asks
// what they are. A picture is complete in itself and never refers back to the
// file it was loaded from.
#include <cstdint>
#include <memory>
#include <vector>

namespace tavrix {

// The platform's picture kinds, numbered as its picture interface numbers them.
enum class PictureKind : std::int16_t { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhancedMetafile = 4 };

class Picture {
public:
    virtual ~Picture() = default;

    virtual PictureKind kind() const = 0;
    // The empty picture is an object of kind none, never a null reference.
    bool isEmpty() const { return kind() == PictureKind::None; }
    virtual std::int32_t widthPixels() const = 0;
    virtual std::int32_t heightPixels() const = 0;
    // Sizes in HIMETRIC units (0.01 mm); by default the pixel size at 96
    // pixels per inch, as the platform's picture interface reports it.
    virtual std::int32_t widthHimetric() const;
    virtual std::int32_t heightHimetric() const;
    // widthPixels * heightPixels RGBA quadruples, row by row from the top,
    // made when asked: for drawing, for export, and for the copy a property
    // bag saves. Empty for the empty picture.
    virtual std::vector<std::uint8_t> rgbaPixels() const = 0;
};

// Pictures travel by reference, as picture objects do; a null reference is
// "no object", which is not the empty picture.
using PictureRef = std::shared_ptr<const Picture>;

std::int32_t pixelsToHimetric(std::int32_t pixels);

}  // namespace tavrix
