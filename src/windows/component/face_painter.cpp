#include "windows/component/face_painter.h"

#include <cstdint>
#include <vector>

#include "control/design_look.h"
#include "windows/dib_pixels.h"

namespace tavrix::windows_platform::component {

namespace {

// The face as a top-down 32-bit DIB: blue, green, red and an unused byte.
struct FaceBits {
    BITMAPINFO info{};
    std::vector<std::uint8_t> bits;
};

FaceBits faceBits() {
    const PictureRef face = controlFace();
    const std::vector<std::uint8_t> rgba = face->rgbaPixels();
    FaceBits out;
    out.info = topDownDib(face->widthPixels(), face->heightPixels());
    out.bits.resize(rgba.size());
    rgbaToBgra(rgba.data(), out.bits.data(), rgba.size(), false);
    return out;
}

}  // namespace

bool paintFace(HDC dc, const RECT& bounds) {
    static const FaceBits face = faceBits();
    const LONG width = face.info.bmiHeader.biWidth;
    const LONG height = -face.info.bmiHeader.biHeight;
    // Whole pixels, repeated or dropped, not blended: the face is a picture
    // of hard edges.
    const int previousMode = SetStretchBltMode(dc, COLORONCOLOR);
    const int lines = StretchDIBits(dc, bounds.left, bounds.top, bounds.right - bounds.left,
                                    bounds.bottom - bounds.top, 0, 0, width, height, face.bits.data(),
                                    &face.info, DIB_RGB_COLORS, SRCCOPY);
    if (previousMode) SetStretchBltMode(dc, previousMode);
    return lines != 0 && lines != static_cast<int>(GDI_ERROR);
}

}  // namespace tavrix::windows_platform::component
