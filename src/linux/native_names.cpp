#include "linux/native_names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tavrix::linux_platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of s and its code point,
// or 0 when it is not one: overlong forms, surrogates and code points beyond
// U+10FFFF are not valid.
std::size_t validSequence(std::string_view s, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if (!isContinuation(c)) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// How many characters at the start of s are ASCII. Most names are ASCII all
// through, and an ASCII character is the same unit on both sides: that part
// is copied as it stands, without decoding or encoding.
template <class Char>
std::size_t asciiPrefix(std::basic_string_view<Char> s) {
    const auto nonAscii = std::ranges::find_if(s, [](Char c) { return static_cast<std::uint32_t>(c) >= 0x80; });
    return static_cast<std::size_t>(nonAscii - s.begin());
}

}  // namespace

Text textOfNativeName(std::string_view bytes) {
    const std::size_t ascii = asciiPrefix(bytes);
    Text out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(ascii));
    if (ascii == bytes.size()) return out;
    out.reserve(bytes.size());
    for (std::size_t i = ascii; i < bytes.size();) {
        char32_t cp = 0;
        const std::size_t len = validSequence(bytes.substr(i), cp);
        if (len == 0) {
            // Never below 0x80: every ASCII byte is valid.
            out += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        appendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::string nativeNameOf(std::u16string_view name) {
    const std::size_t ascii = asciiPrefix(name);
    std::string out(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(ascii));
    if (ascii == name.size()) return out;
    out.reserve(name.size());
    for (std::size_t i = ascii; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            ++i;
        } else if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            out += static_cast<char>(c - kEscapeBase);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);  // a lone surrogate that no name decoded to
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace tavrix::linux_platform
