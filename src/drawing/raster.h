#pragma once
// A 24-bit colour raster that the control draws its own images on: its face,
// its toolbox picture, the About box's logo and the About box itself.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/colour.h"
#include "base/picture.h"

namespace tavrix {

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

    // RGBA quadruples, row by row from the top; every pixel opaque.
    std::vector<std::uint8_t> rgbaPixels() const;
    // The raster as a bitmap picture of the control's own (opaque, so 24-bit).
    PictureRef toPicture() const;

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

}  // namespace tavrix
