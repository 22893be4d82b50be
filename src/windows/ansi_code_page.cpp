/*
 * Asks Windows once for the character of each of the 256 byte values and keeps the answers in two
 * tables, one per direction, so later conversions are plain lookups.
 */
#include "windows/ansi_code_page.h"

#include <windows.h>

#include <algorithm>

namespace tavrix::windows_platform {

AnsiCodePage::AnsiCodePage() : number_(GetACP()) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &in, 1, out, 2);
        characters_[byte] = length == 1 ? static_cast<char16_t>(out[0]) : static_cast<char16_t>(byte);
        bytesByCharacter_[byte] = {characters_[byte], static_cast<std::uint8_t>(byte)};
    }
    // Pairs sort by character, then byte, so the search from byte 0 in charToByte finds the lowest
    // byte of a shared character.
    std::ranges::sort(bytesByCharacter_);
}

std::uint8_t AnsiCodePage::charToByte(char16_t ch) const {
    const auto hit = std::ranges::lower_bound(bytesByCharacter_, std::pair{ch, std::uint8_t{0}});
    return hit != bytesByCharacter_.end() && hit->first == ch ? hit->second : std::uint8_t{'?'};
}

const AnsiCodePage& ansiCodePage() {
    static const AnsiCodePage codePage;
    return codePage;
}

}  // namespace tavrix::windows_platform
