#pragma once
// Text toward the Windows API: UTF-16 for the wide functions, the system's
// ANSI code page for the functions that take bytes.
#include <string>
#include <string_view>

#include "base/text.h"

namespace tavrix::windows_platform {

// The same UTF-16 units, as the wide functions take them.
std::wstring toWide(std::u16string_view text);
// ASCII text (identifiers, GUIDs, the standard messages) widened unit by
// unit; inline, for the programs that take the component's identity alone.
inline std::wstring toWide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Through the ANSI code page; a character it lacks becomes its default
// character, as the "A" functions would make of it.
std::string toAnsi(std::u16string_view text);
Text fromAnsi(std::string_view ansi);

}  // namespace tavrix::windows_platform
