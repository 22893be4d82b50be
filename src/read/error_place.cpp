/*
 * Builds the opening words of error details by plain appending, so that a phase and an offset or
 * frame ID become one readable phrase; framePlace passes the ID through frameIdText, which keeps
 * unprintable bytes out of the message.
 */
#include "read/error_place.h"

namespace tavrix {

std::string bytePlace(std::string_view phase, std::int64_t offset) {
    std::string place(phase);
    place.append(", byte ").append(std::to_string(offset));
    return place;
}

std::string framePlace(std::string_view phase, std::span<const std::uint8_t, 4> frameId,
                       std::int64_t headerOffset) {
    std::string place(phase);
    place.append(", ").append(frameIdText(frameId)).append(" frame at byte ").append(std::to_string(headerOffset));
    return place;
}

std::string frameIdText(std::span<const std::uint8_t, 4> frameId) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t b : frameId) {
        // Tested on the unsigned byte, so 0x80 and up are escaped too: 0x0A shows as \x0A, while a
        // backslash passes unchanged.
        if (b >= 0x20 && b < 0x7F) {
            text.push_back(static_cast<char>(b));
        } else {
            text.append("\\x");
            text.push_back(kHexDigits[b >> 4]);
            text.push_back(kHexDigits[b & 0x0F]);
        }
    }
    return text;
}

std::string quotedName(std::string_view name) {
    std::string quoted("\"");
    quoted.append(name).push_back('"');
    return quoted;
}

std::string byteCount(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace tavrix
