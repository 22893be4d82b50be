/*
 * Converts bytes to base64 text and back, three bytes to four digits by way of one 24-bit group.
 * Decoding is strict: blanks, line breaks and misplaced padding raise an error and are not
 * skipped.
 */
#include "cli/base64.h"

#include <algorithm>

#include "base/runtime_error.h"

namespace tavrix::cli {

namespace {
constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (n > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
        if (n > 2) group |= bytes[i + 2];
        // n bytes fill n + 1 digits and '=' fills the rest, so a single byte gives two digits and
        // "==".
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kBase64Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::vector<std::uint8_t> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) raise(err::InvalidFileFormat);
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        std::size_t padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            std::uint32_t digit = 0;
            // Padding is accepted only as the third or fourth character of the last group;
            // elsewhere '=' is looked up as a digit, is not found and raises.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++padding;
            } else {
                const auto pos = kBase64Digits.find(c);
                if (pos == std::string_view::npos || padding) raise(err::InvalidFileFormat);
                digit = static_cast<std::uint32_t>(pos);
            }
            group = (group << 6) | digit;
        }
        // Padding has put zero bits in the group, and they are not written out: "QQ==" makes
        // 0x410000 and yields the one byte 0x41.
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

}  // namespace tavrix::cli
