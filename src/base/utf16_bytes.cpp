/*
 * Finds where a zero-terminated run of UTF-16 bytes ends, and separately decodes a run into a
 * reused string; decoding does not stop at zero units, so a caller must cut the bytes first.
 */
#include "base/utf16_bytes.h"

namespace tavrix {

namespace {
constexpr char16_t kReplacementCharacter = 0xFFFD;

constexpr bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

std::size_t utf16TerminatorOf(std::span<const std::uint8_t> bytes) {
    // Testing i + 1 keeps both bytes inside the span: an empty or one-byte span gives npos.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == 0 && bytes[i + 1] == 0) return i;
    return Text::npos;
}

void assignUtf16(Text& text, std::span<const std::uint8_t> bytes) {
    bool bigEndian = false;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bytes = bytes.subspan(2);
    } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        bigEndian = true;
        bytes = bytes.subspan(2);
    }
    const std::size_t units = bytes.size() / 2;
    // Captures bytes by reference after the mark is cut off, so unit 0 is the first character. 00
    // 41 gives 0x0041 big-endian, 0x4100 little-endian.
    const auto unitAt = [&](std::size_t i) {
        const std::uint8_t first = bytes[2 * i], second = bytes[2 * i + 1];
        return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    // Each unit gives one: a pair keeps both of its units, a lone surrogate
    // becomes the replacement character.
    text.resize(units);
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        // The bound comes before unitAt(i + 1), so a high surrogate in the last unit counts as
        // lone.
        if (isHighSurrogate(unit) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            text[i] = unit;
            ++i;
            text[i] = unitAt(i);
        } else {
            text[i] = isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacementCharacter : unit;
        }
    }
}

}  // namespace tavrix
