/*
 * Keeps one colour per pixel in a single vector, row after row, so pixel x, y sits at y * width +
 * x. Shapes, pictures and character maps reach the vector through set or fillRect, which clip, so
 * the drawing methods need no bounds checks of their own. A finished drawing leaves as RGBA bytes,
 * which toPicture wraps in a picture.
 */
#include "drawing/raster.h"

#include <algorithm>

#include "base/rgba_picture.h"

namespace tavrix {

Raster::Raster(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, background) {}

Rgb Raster::at(int x, int y) const {
    // Reading outside gives a default Rgb, not an error.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Raster::set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void Raster::fillRect(int x, int y, int width, int height, Rgb colour) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // With x = -2 and width = 5, x0 is 0 and x1 is 3, so three pixels a row are filled. A
    // rectangle wholly off one side would give a negative count, which the max below turns into 0.
    const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
    for (int row = y0; row < y1; ++row)
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(row) * width_ + x0, std::max(x1 - x0, 0), colour);
}

void Raster::edge(int x, int y, int width, int height, Rgb light, Rgb dark) {
    fillRect(x, y, width, 1, light);
    fillRect(x, y, 1, height, light);
    // Drawn after the light sides, so the top right and bottom left corners end up dark.
    fillRect(x, y + height - 1, width, 1, dark);
    fillRect(x + width - 1, y, 1, height, dark);
}

void Raster::drawPicture(const Picture& picture, int x, int y) {
    const std::vector<std::uint8_t> rgba = picture.rgbaPixels();
    for (int row = 0; row < picture.heightPixels(); ++row)
        for (int col = 0; col < picture.widthPixels(); ++col) {
            const std::size_t i = (static_cast<std::size_t>(row) * picture.widthPixels() + col) * 4;
            // There is no blending: alpha 1 copies the colour as fully as alpha 255. The size test
            // skips pixels that a short buffer lacks.
            if (i + 3 >= rgba.size() || rgba[i + 3] == 0) continue;
            set(x + col, y + row, {rgba[i], rgba[i + 1], rgba[i + 2]});
        }
}

// Rows may differ in length. Each matching entry draws, so a key listed twice shows its last
// colour.
void Raster::drawCharMap(std::span<const std::string_view> rows, std::span<const PaletteEntry> palette, int x,
                         int y) {
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t col = 0; col < rows[row].size(); ++col)
            for (const PaletteEntry& entry : palette)
                if (entry.key == rows[row][col])
                    set(x + static_cast<int>(col), y + static_cast<int>(row), entry.colour);
}

std::vector<std::uint8_t> Raster::rgbaPixels() const {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(pixels_.size() * 4);
    for (const Rgb& p : pixels_) rgba.insert(rgba.end(), {p.r, p.g, p.b, 255});
    return rgba;
}

PictureRef Raster::toPicture() const {
    return std::make_shared<const RgbaPicture>(PictureKind::Bitmap, width_, height_, rgbaPixels());
}

}  // namespace tavrix
