/*
 * Turns the genre references in a text into names by scanning from the left; referenceNumber
 * parses those that are not CR or RX. The text is shortened as each reference is found, so an
 * error raised midway leaves the caller the part not yet reached.
 */
#include "frames/decode_tcon.h"

#include "base/runtime_error.h"

namespace tavrix {

namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

std::int32_t referenceNumber(const Text& reference) {
    std::size_t i = 0;
    const std::size_t n = reference.size();
    while (i < n && isBlank(reference[i])) ++i;
    bool negative = false;
    if (i < n && (reference[i] == u'+' || reference[i] == u'-')) negative = reference[i++] == u'-';
    const std::size_t digitsStart = i;
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < n && reference[i] >= u'0' && reference[i] <= u'9'; ++i) {
        value = value * 10 + (reference[i] - u'0');
        // Capping at 2^32 keeps the 64-bit value from overflowing however many digits follow; the
        // flag stays set.
        if (value > (std::int64_t{1} << 32)) overflow = true, value = std::int64_t{1} << 32;
    }
    const bool hasDigits = i > digitsStart;
    while (i < n && isBlank(reference[i])) ++i;
    // Tested before the range, so a huge number followed by a letter is a type mismatch, not an
    // overflow.
    if (!hasDigits || i != n) raise(err::TypeMismatch);
    // The sign is applied before the range test, so -2147483648 is accepted while 2147483648 is
    // not.
    if (negative) value = -value;
    if (overflow || value < INT32_MIN || value > INT32_MAX) raise(err::Overflow);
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
        // Cut off before the lookup: with "(17)(x)Live" the second reference raises an error and
        // text is left as "Live".
        text.erase(0, close + 1);
        pos = 0;
        if (reference == u"CR")
            result += u"Cover";
        else if (reference == u"RX")
            result += u"Remix";
        else
            result += genres.at(referenceNumber(reference));
    }
    text.clear();
    return result;
}

}  // namespace tavrix
