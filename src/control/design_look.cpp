/*
 * Draws the control's face and its toolbox picture in memory. Each public function draws its
 * picture on the first call and keeps it in a static local, so later calls hand out the same one.
 * The two draw functions in the unnamed namespace hold the layout, in pixels from the top left.
 */
#include "control/design_look.h"

#include <array>
#include <string_view>

#include "drawing/bitmap_font.h"
#include "drawing/maker_mark.h"
#include "drawing/raster.h"

namespace tavrix {

namespace {

// A small mark above the letters ID3: 'b' the mark, 'B' the letters.
constexpr std::array<std::string_view, 15> kToolboxMap{
    "................",
    ".......bb.......",
    "......bbbb......",
    ".....bbbbbb.....",
    "......bbbb......",
    ".......bb.......",
    "................",
    "BBB.BBB...BBBBB.",
    ".B..B..B.....B..",
    ".B..B...B...B...",
    ".B..B...B....B..",
    ".B..B...B.....B.",
    ".B..B..B..B...B.",
    "BBB.BBB....BBB..",
    "................",
};

PictureRef drawFace() {
    Raster face(kFacePixels, kFacePixels, colour::kLightGrey);
    face.edge(0, 0, kFacePixels, kFacePixels, colour::kWhite, colour::kDarkGrey);
    drawMakerMark(face, kFacePixels / 2, 13, 10);
    const std::u16string_view name = u"Tavrix";
    // Centres the name; the added 1 puts the spare pixel of an odd gap on the left: a width of 25
    // starts at (38 - 25 + 1) / 2 = 7 and leaves 6 on the right.
    font::drawText(face, (kFacePixels - font::textWidth(name) + 1) / 2, 26, name, colour::kNavy);
    return face.toPicture();
}

BitmapResource drawToolboxBitmap() {
    Raster bitmap(16, 15, colour::kLightGrey);
    constexpr Raster::PaletteEntry kPalette[] = {{'b', colour::kMidBlue}, {'B', colour::kBlue}};
    bitmap.drawCharMap(kToolboxMap, kPalette, 0, 0);
    return {kToolboxBitmapResource, 24, bitmap.toPicture()};
}

}  // namespace

PictureRef controlFace() {
    static const PictureRef face = drawFace();
    return face;
}

const BitmapResource& toolboxBitmap() {
    static const BitmapResource bitmap = drawToolboxBitmap();
    return bitmap;
}

}  // namespace tavrix
