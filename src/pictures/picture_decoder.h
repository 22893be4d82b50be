#pragma once
#include <string_view>

namespace tavrix {

// The program identifier of the outside picture decoder.
inline constexpr std::u16string_view kPictureDecoderProgId = u"PaintX.PictureDecoder.1";

}  // namespace tavrix
