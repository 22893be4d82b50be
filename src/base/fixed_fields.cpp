/*
 * Trims and pads text in the caller's own variable, finding the character through the code page in
 * force; a code is first cut to its low byte, so 256 acts as 0.
 */
#include "base/fixed_fields.h"

namespace tavrix {

Text StripChar(Text& text, const Integer& code) {
    const char16_t ch = byteToChar(static_cast<std::uint8_t>(code));
    const std::size_t first = text.find_first_not_of(ch);
    // Empty text and text made of nothing but this character both end here.
    if (first == Text::npos) {
        text.clear();
        return text;
    }
    const std::size_t last = text.find_last_not_of(ch);
    text = text.substr(first, last - first + 1);
    return text;
}

Text PadToLength(Text& text, const Integer& width, const Integer& code) {
    if (width <= 0) return text;
    const auto w = static_cast<std::size_t>(width);
    if (text.size() > w)
        text.resize(w);
    else
        text.append(w - text.size(), byteToChar(static_cast<std::uint8_t>(code)));
    return text;
}

}  // namespace tavrix
