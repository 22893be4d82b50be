#pragma once
#include <array>
#include <utility>

#include "base/text.h"

namespace tavrix::windows_platform {

// The system's ANSI code page (GetACP), one byte for one character. A byte
// that the code page leaves undefined stands for the character of the same
// value, as in the core's Windows-1252, so that every byte comes back; a
// character that no byte stands for becomes '?', never a look-alike.
class AnsiCodePage final : public CodePage {
public:
    AnsiCodePage();
    char16_t byteToChar(std::uint8_t byte) const override { return characters_[byte]; }
    std::uint8_t charToByte(char16_t ch) const override;
    unsigned codePageNumber() const { return number_; }

private:
    unsigned number_;
    std::array<char16_t, 256> characters_{};
    std::array<std::pair<char16_t, std::uint8_t>, 256> bytesByCharacter_{};  // sorted by character
};

const AnsiCodePage& ansiCodePage();

}  // namespace tavrix::windows_platform
