#include "about/about_form.h"
#include "drawing/bitmap_font.h"
#include "drawing/maker_mark.h"

namespace tavrix {

namespace {

constexpr int kLogoWidth = 170;
constexpr int kLogoHeight = 34;

// The maker's mark, then the maker's name over the product's name, and the
// version beside it on the same baseline.
PictureRef drawLogo() {
    Raster logo(kLogoWidth, kLogoHeight, colour::kLightGrey);
    drawMakerMark(logo, 17, 17, 16);
    font::drawText(logo, 36, 4, u"Koratel", colour::kNavy);
    font::drawText(logo, 36, 14, u"Tavrix", colour::kBlue, 2);
    font::drawText(logo, 109, 21, u"3.0 beta 2", colour::kMidBlue);
    return logo.toPicture();
}

}  // namespace

PictureRef aboutLogo() {
    static const PictureRef logo = drawLogo();
    return logo;
}

}  // namespace tavrix
