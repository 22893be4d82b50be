#pragma once
// File names on Linux are bytes, most often UTF-8 but not always. The control
// holds a name as text, so a name crosses into text and back here, losslessly:
// valid UTF-8 decodes as UTF-8, and each byte that is not part of a valid
// sequence becomes the lone low surrogate U+DC80 to U+DCFF of the same low
// byte, which no valid UTF-8 decodes to. Encoding turns those surrogates back
// into their bytes, so every byte string survives the round trip.
#include <string>
#include <string_view>

#include "base/text.h"

namespace tavrix::linux_platform {

Text textOfNativeName(std::string_view bytes);
std::string nativeNameOf(std::u16string_view name);

}  // namespace tavrix::linux_platform
