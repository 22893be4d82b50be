#pragma once
// A small built-in bitmap font: 5 x 7 pixel glyphs with a row below the
// baseline for descenders, in cells 6 pixels wide.
#include <string_view>

#include "drawing/raster.h"

namespace tavrix::font {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 8;  // the seventh row is the baseline
inline constexpr int kAdvance = 6;
inline constexpr int kLineHeight = 10;

// The width in pixels that text takes at the given scale.
int textWidth(std::u16string_view text, int scale = 1);

// Draws text with its top left corner at x, y. Characters outside printable
// ASCII show as '?'.
void drawText(Raster& raster, int x, int y, std::u16string_view text, Rgb colour, int scale = 1);

}  // namespace tavrix::font
