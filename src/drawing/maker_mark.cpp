/*
 * Paints the diamond pixel by pixel, then lays the letter over its middle.
 */
#include "drawing/maker_mark.h"

#include <cstdlib>

#include "drawing/bitmap_font.h"

namespace tavrix {

void drawMakerMark(Raster& raster, int cx, int cy, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            // The sum of both offsets gives the diamond: at radius 3, offset (1, 2) is border and
            // (2, 2) is skipped.
            const int distance = std::abs(dx) + std::abs(dy);
            if (distance > radius) continue;
            raster.set(cx + dx, cy + dy, distance == radius ? colour::kNavy : colour::kMidBlue);
        }
    const int scale = radius >= 14 ? 2 : 1;
    const int letterWidth = font::kGlyphWidth * scale;
    // The descender row is left out, so the letter is centred by its seven visible rows.
    const int letterHeight = (font::kGlyphHeight - 1) * scale;
    font::drawText(raster, cx - letterWidth / 2, cy - letterHeight / 2, u"K", colour::kWhite, scale);
}

}  // namespace tavrix
