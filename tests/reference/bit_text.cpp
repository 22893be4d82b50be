/*
 * Converts between numbers and their bit or hex texts one digit at a time, with no shared state.
 * Digits are weighed from the right end of a text, so leading zeros cost nothing.
 */
#include "reference/bit_text.h"

namespace tavrix {

Text ByteToBits(Integer value) {
    Text bits(8, u'0');
    int working = value;
    int weight = 128;
    for (auto& bit : bits) {
        // Greedy subtraction from 128 down: 5 skips to weight 4, leaves 1, and gives 00000101. A
        // remainder above 255 outlasts each weight, and a negative never reaches one.
        if (working >= weight) {
            bit = u'1';
            working -= weight;
        }
        weight >>= 1;
    }
    return bits;
}

Integer BitsToInteger(const Text& bits) {
    std::int32_t result = 0;
    const std::size_t n = bits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (bits[n - 1 - i] != u'1') continue;
        // Any 1 at weight 2^15 or above already exceeds 32767.
        if (i >= 15) raise(err::Overflow);
        result += 1 << i;
    }
    return narrow<Integer>(result);
}

Long HexDigitValue(const Text& digit) {
    if (digit.size() != 1) return -1;
    const char16_t c = digit[0];
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

Long HexToLong(const Text& hex) {
    const std::size_t n = hex.size();
    // An empty text starts at -1, as a non-digit does.
    Long result = HexDigitValue(n == 0 ? Text() : hex.substr(n - 1));
    Long weight = 16;
    for (std::size_t k = 2; k <= 6 && k <= n; ++k, weight *= 16)
        result += weight * HexDigitValue(hex.substr(n - k, 1));
    return result;
}

Text PadHex2(const Text& hex) { return hex.size() == 1 ? u"0" + hex : hex; }

}  // namespace tavrix
