#pragma once
// The control's pixels (RGBA, top row first) as GDI's 32-bit device-
// independent bitmaps hold them (BGRA, top-down when the height is negative).
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace tavrix::windows_platform {

// The description of a top-down 32-bit DIB of that size.
inline BITMAPINFO topDownDib(std::int32_t width, std::int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Copies bytes of RGBA pixels into a DIB's BGRA. Without keepAlpha the fourth
// byte is 0, as opaque bitmaps of GDI have it.
inline void rgbaToBgra(const std::uint8_t* rgba, std::uint8_t* bgra, std::size_t bytes, bool keepAlpha) {
    for (std::size_t i = 0; i + 3 < bytes; i += 4) {
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = keepAlpha ? rgba[i + 3] : 0;
    }
}

}  // namespace tavrix::windows_platform
