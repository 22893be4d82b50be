#pragma once
// UTF-16 strings as files hold them: 16-bit units in bytes, in the order that
// a byte order mark at the start names (FF FE little-endian, FE FF
// big-endian), little-endian without one, as the taggers of Windows write
// them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/text.h"

namespace tavrix {

// Where the first zero 16-bit unit of bytes begins, counting only units at an
// even offset from the start: the two zero bytes of "A" and U+0100 in
// little-endian (41 00 00 01) end nothing. Text::npos when there is none.
std::size_t utf16TerminatorOf(std::span<const std::uint8_t> bytes);

// Decodes bytes into text's own storage. The byte order mark, when there is
// one, is not part of the text; a surrogate without its other half becomes
// U+FFFD, and a last byte without the second byte of its unit is dropped.
void assignUtf16(Text& text, std::span<const std::uint8_t> bytes);

}  // namespace tavrix
