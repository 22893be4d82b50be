#pragma once
// A 24-bit colour raster that the control draws its own images on: its face,
// its toolbox picture, the About box's logo and the About box itself.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pictures/picture.h"

namespace tavrix {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

namespace colour {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kLightGrey{192, 192, 192};
inline constexpr Rgb kDarkGrey{128, 128, 128};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kMidBlue{32, 64, 192};
inline constexpr Rgb kPaleBlue{128, 160, 232};
}  // namespace colour

class Raster {
public:
    Raster(int width, int height, Rgb background);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;
    // Drawing outside the raster is clipped.
    void set(int x, int y, Rgb colour);
    void fillRect(int x, int y, int width, int height, Rgb colour);
    // A one-pixel three-dimensional edge: light on top and left, dark below
    // and on the right (swapped for a sunken edge).
    void edge(int x, int y, int width, int height, Rgb light, Rgb dark);
    // Copies a picture's pixels; transparent pixels are left alone.
    void drawPicture(const Picture& picture, int x, int y);
    // A picture drawn from a character map, one string a row: each character
    // that the palette names is a pixel of its colour, any other is left alone.
    struct PaletteEntry {
        char key;
        Rgb colour;
    };
    void drawCharMap(std::span<const std::string_view> rows, std::span<const PaletteEntry> palette, int x,
                     int y);

    // The raster as a bitmap picture (opaque, so 24-bit).
    PictureRef toPicture() const;

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

}  // namespace tavrix
