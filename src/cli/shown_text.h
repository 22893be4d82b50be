#pragma once
// Text from outside the program (a file name, a detail that quotes one) as
// the host prints it in a line of its own: one line, nothing that a terminal
// would take as a command. In a header, since both the host and the report
// library that the Python module links print errors.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrix::cli {

namespace shown_text_detail {

inline void appendEscape(std::string& out, std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    if (byte == 0) {
        out += "\\0";
        return;
    }
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

inline bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of bytes (2 to
// 4), or 0. A surrogate's three bytes count as a character: the Windows host
// writes an unpaired surrogate of a file name so.
inline std::size_t characterLength(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = at(0);
    std::size_t length = 0;
    std::uint8_t lowest = 0x80, highest = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lowest = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lowest = 0x90;
        if (lead == 0xF4) highest = 0x8F;
    }
    if (length == 0 || bytes.size() < length || at(1) < lowest || at(1) > highest) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(at(i))) return 0;
    return length;
}

// U+0080 to U+009F, which some terminals obey as controls.
inline bool isC1Control(std::string_view character) {
    return character.size() == 2 && static_cast<std::uint8_t>(character[0]) == 0xC2 &&
           static_cast<std::uint8_t>(character[1]) < 0xA0;
}

}  // namespace shown_text_detail

// The text with every control character shown as an escape, as the listing
// shows the fields: NUL as \0, the others below 0x20, DEL and the C1 controls
// as \xNN for each byte. A byte that is no part of a UTF-8 character (a name
// written in another encoding) is shown as \xNN too, so that the line says
// which bytes the name holds.
inline std::string shownText(std::string_view text) {
    using namespace shown_text_detail;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
        } else if (const std::size_t length = byte >= 0x80 ? characterLength(text.substr(i)) : 0;
                   length > 0 && !isC1Control(text.substr(i, length))) {
            out.append(text, i, length);
            i += length;
        } else {
            appendEscape(out, byte);
            ++i;
        }
    }
    return out;
}

}  // namespace tavrix::cli
