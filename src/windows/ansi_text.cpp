/*
 * Converts whole strings between UTF-16 and the ANSI code page, with toWide as the step before the
 * Windows call. Each direction asks for the size first, then converts into a buffer of that size.
 */
#include "windows/ansi_text.h"

#include <windows.h>

#include <climits>

namespace tavrix::windows_platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

std::wstring toWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::string toAnsi(std::u16string_view text) {
    // The API takes int lengths, so longer text is cut at INT_MAX units.
    const std::wstring wide = toWide(text.substr(0, INT_MAX));
    const int length = static_cast<int>(wide.size());
    // Windows treats a length of 0 as an error, so empty text returns early.
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, ansi.data(), size, nullptr, nullptr);
    return ansi;
}

Text fromAnsi(std::string_view ansi) {
    ansi = ansi.substr(0, INT_MAX);
    const int length = static_cast<int>(ansi.size());
    if (length == 0) return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), size);
    return Text(wide.begin(), wide.end());
}

}  // namespace tavrix::windows_platform
