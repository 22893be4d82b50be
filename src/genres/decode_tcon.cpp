/*
 * Expands the genre references of a TCON text in one pass from left to right, building the result
 * while consuming the caller's own string. Plain characters only move a position forward; a closed
 * reference is cut from the string together with everything before it, and the scan restarts at 0.
 * So "(RX)((a)" gives "Remix(a)". A reference other than CR or RX goes through the number parser
 * and then the genre table, and either may raise.
 */
#include "genres/decode_tcon.h"

#include <string>

#include "base/runtime_error.h"

namespace tavrix {

namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// "DecodeTCON, reference (Rock)"
std::string referencePlace(const Text& reference) {
    std::string place("DecodeTCON, reference (");
    place.append(toUtf8(reference)).push_back(')');
    return place;
}
}  // namespace

std::int32_t referenceNumber(const Text& reference) {
    std::size_t i = 0;
    const std::size_t n = reference.size();
    while (i < n && isBlank(reference[i])) ++i;
    bool negative = false;
    // Blanks are skipped before the sign but not after it, so " -5 " parses and "- 5" raises 13.
    if (i < n && (reference[i] == u'+' || reference[i] == u'-')) negative = reference[i++] == u'-';
    const std::size_t digitsStart = i;
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < n && reference[i] >= u'0' && reference[i] <= u'9'; ++i) {
        value = value * 10 + (reference[i] - u'0');
        // The cap keeps a long run of digits from overflowing 64 bits, while the scan goes on to
        // the end, so a stray character after them still raises 13, not 6.
        if (value > (std::int64_t{1} << 32)) overflow = true, value = std::int64_t{1} << 32;
    }
    const bool hasDigits = i > digitsStart;
    while (i < n && isBlank(reference[i])) ++i;
    if (!hasDigits || i != n)
        raise(err::TypeMismatch, referencePlace(reference) + ": expected a genre number, CR or RX");
    // Negated before the range check, so -2147483648 passes and 2147483648 raises 6.
    if (negative) value = -value;
    if (overflow || value < INT32_MIN || value > INT32_MAX)
        raise(err::Overflow, referencePlace(reference) + ": expected a number of 32 bits");
    return static_cast<std::int32_t>(value);
}

Text decodeTcon(const GenreTable& genres, Text& text) {
    Text result;
    std::size_t pos = 0;  // what has been consumed from text
    while (pos < text.size()) {
        if (text[pos] != u'(') {
            result += text[pos++];
            continue;
        }
        // "((" is a parenthesis of the text itself, the way a refinement
        // that begins with one is written: "(21)((I think...)".
        if (pos + 1 < text.size() && text[pos + 1] == u'(') {
            result += u'(';
            pos += 2;
            continue;
        }
        const std::size_t open = pos;
        // The first character after "(" always belongs to the reference.
        const std::size_t close = text.find(u')', open + 2);
        if (open + 1 >= text.size() || close == Text::npos) {
            // An unclosed reference is plain text, and decoding ends with it.
            result.append(text, open);
            text.clear();
            return result;
        }
        const Text reference = text.substr(open + 1, close - open - 1);
        // Cut before the reference is evaluated, so that if it raises, the caller's string already
        // starts after it.
        text.erase(0, close + 1);
        pos = 0;
        if (reference == u"CR")
            result += u"Cover";
        else if (reference == u"RX")
            result += u"Remix";
        else {
            const std::int32_t number = referenceNumber(reference);
            result += inContext([&]() -> const Text& { return genres.at(number); }, [&] {
                return referencePlace(reference) + ": expected a genre number of 0 to 255";
            });
        }
    }
    text.clear();
    return result;
}

}  // namespace tavrix
