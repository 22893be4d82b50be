// The control's face and toolbox picture.
#include <gtest/gtest.h>

#include "control/design_look.h"

namespace tavrix {
namespace {

struct Pixel {
    int r, g, b, a;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Pixels lie row by row, four bytes each in the order red, green, blue, alpha. In the
// 38-pixel-wide face, (10, 37) starts at byte (37 * 38 + 10) * 4 = 5664. Nothing here checks the
// range, so callers must pass coordinates inside the picture.
Pixel pixelAt(const Picture& p, int x, int y) {
    const auto& px = p.rgbaPixels();
    const std::size_t i = (static_cast<std::size_t>(y) * p.widthPixels() + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// Blue must lead both other channels by more than 60, so the greys and white of the edge, whose
// channels are equal, do not count.
bool isBlue(Pixel p) { return p.b > 100 && p.b > p.r + 60 && p.b > p.g + 60; }

int countPixels(const Picture& p, bool (*test)(Pixel)) {
    int n = 0;
    for (int y = 0; y < p.heightPixels(); ++y)
        for (int x = 0; x < p.widthPixels(); ++x) n += test(pixelAt(p, x, y));
    return n;
}

TEST(DesignLook, FaceFillsTheControlsArea) {
    const PictureRef picture = controlFace();
    const Picture& face = *picture;
    EXPECT_EQ(face.widthPixels(), 38);
    EXPECT_EQ(face.heightPixels(), 38);
    EXPECT_EQ(face.kind(), PictureKind::Bitmap);
    // Ties the size constant in twips to the picture's 38 pixels, so changing one without the
    // other fails here.
    EXPECT_EQ(kControlSizeTwips, 38 * kTwipsPerPixel);
    // Opaque, as a 24-bit picture is; a raised edge, light above and dark below.
    EXPECT_EQ(countPixels(face, [](Pixel p) { return p.a != 255; }), 0);
    EXPECT_EQ(pixelAt(face, 10, 0), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(face, 0, 10), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(face, 10, 37), (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(pixelAt(face, 37, 10), (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(pixelAt(face, 2, 2), (Pixel{192, 192, 192, 255}));
    EXPECT_GT(countPixels(face, isBlue), 150);  // the mark and the name
}

TEST(DesignLook, ToolboxBitmapIsResource30000) {
    const BitmapResource& bitmap = toolboxBitmap();
    EXPECT_EQ(bitmap.number, 30000);
    EXPECT_EQ(bitmap.bitsPerPixel, 24);
    const Picture& p = *bitmap.picture;
    EXPECT_EQ(p.widthPixels(), 16);
    EXPECT_EQ(p.heightPixels(), 15);
    EXPECT_EQ(pixelAt(p, 0, 0), (Pixel{192, 192, 192, 255}));
    // Blue glyphs in the upper part (the mark) and the lower part (ID3).
    int upper = 0, lower = 0;
    // Rows 0 to 6 count as upper and rows 7 to 14 as lower.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            if (isBlue(pixelAt(p, x, y))) (y < 7 ? upper : lower)++;
    EXPECT_GT(upper, 10);
    EXPECT_GT(lower, 30);
    // Allows two kinds of pixel only, so a blended edge shade that is neither blue nor exactly 192
    // grey fails.
    EXPECT_EQ(countPixels(p, [](Pixel px) { return !isBlue(px) && px != Pixel{192, 192, 192, 255}; }), 0);
}

}  // namespace
}  // namespace tavrix
