#pragma once
// Bit texts and hex texts. Read itself decodes its numbers with shifts and
// masks that give the same results; these are the conversions as the control
// offers them.
#include <cstdint>

#include "base/checked.h"
#include "base/text.h"

namespace tavrix {

// Eight binary digits; values above 255 give eight ones, negatives eight zeros.
Text ByteToBits(Integer value);
// An unsigned binary text of any length; above 32767 raises error 6.
Integer BitsToInteger(const Text& bits);
// Only the last six digits count; a non-digit counts -1 times its weight.
Long HexToLong(const Text& hex);
// 0 to 15 for one upper-case hex digit, -1 for any other text.
Long HexDigitValue(const Text& digit);
// A one-digit text gets a leading "0".
Text PadHex2(const Text& hex);

}  // namespace tavrix
