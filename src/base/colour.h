#pragma once
// Colours of the control's own images and windows.
#include <cstdint>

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

}  // namespace tavrix
