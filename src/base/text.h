#pragma once
// Automation strings are UTF-16. Bytes from files become characters one for one
// through the system's single-byte code page: Windows-1252 unless the platform
// names another, with 1252's five undefined bytes mapped to the C1 controls of
// the same value so that every byte survives a round trip.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavrix {

using Text = std::u16string;

// A single-byte code page: a character for each byte, and back.
class CodePage {
public:
    virtual ~CodePage() = default;
    virtual char16_t byteToChar(std::uint8_t byte) const = 0;
    // The byte of a character, or '?' for a character the code page does not have.
    virtual std::uint8_t charToByte(char16_t ch) const = 0;
};

const CodePage& windows1252();
// The code page that the conversions below use from now on; null restores
// Windows-1252. A platform sets it once, before any control is made.
void useCodePage(const CodePage* codePage);

char16_t byteToChar(std::uint8_t byte);
// The byte of a character, or '?' for a character the code page does not have.
std::uint8_t charToByte(char16_t ch);

Text bytesToText(std::span<const std::uint8_t> bytes);
// The same into text's own storage, which a text that is filled again and
// again keeps instead of taking a new string each time.
void assignText(Text& text, std::span<const std::uint8_t> bytes);
std::string textToBytes(std::u16string_view text);

// UTF-8 for the command-line host and JSON; lone surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
// Appends the code point's UTF-8 bytes, whatever it is (a lone surrogate too).
void appendUtf8(std::string& out, char32_t codePoint);
// Appends the code point as one UTF-16 unit, or as a surrogate pair above U+FFFF.
void appendUtf16(Text& out, char32_t codePoint);
Text fromUtf8(std::string_view utf8);

// A text built from an ASCII literal.
Text ascii(std::string_view s);

}  // namespace tavrix
