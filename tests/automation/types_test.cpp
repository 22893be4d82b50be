/*
 * Checks the base value layer: range-checked Integer and Long arithmetic, runtime error texts, the
 * single-byte code page and UTF-8. Failing cases go through errorOf, which turns a raised error
 * into a number to compare. The code page in force is shared state set by useCodePage, so the test
 * that installs its own page gives it up with a null pointer before it ends.
 */
#include <gtest/gtest.h>

#include "base/checked.h"
#include "base/runtime_error.h"
#include "base/text.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using test::errorOf;

TEST(CheckedArithmetic, RaisesOverflowInsteadOfWrapping) {
    EXPECT_EQ(errorOf([] { (void)(CheckedInteger(32767) + CheckedInteger(1)); }), err::Overflow);
    EXPECT_EQ(errorOf([] { (void)(CheckedInteger(-32768) - CheckedInteger(1)); }), err::Overflow);
    // -32768 has no positive counterpart in 16 bits, where the range ends at 32767, so even a
    // negation can overflow.
    EXPECT_EQ(errorOf([] { (void)(-CheckedInteger(-32768)); }), err::Overflow);
    // The product is 2147483648, one more than the largest Long.
    EXPECT_EQ(errorOf([] { (void)(CheckedLong(65536) * CheckedLong(32768)); }), err::Overflow);
    // Sums that land exactly on the upper limit must still pass: 32757 + 10 is 32767, and
    // 2147483000 + 647 is 2147483647.
    EXPECT_EQ((CheckedInteger(32757) + CheckedInteger(10)).value(), 32767);
    EXPECT_EQ((CheckedLong(2147483000) + CheckedLong(647)).value(), 2147483647);
    EXPECT_EQ(errorOf([] { (void)narrow<Integer>(32768); }), err::Overflow);
}

TEST(RuntimeErrors, CarryTheStandardTexts) {
    const std::pair<int, const char*> cases[] = {
        {5, "Invalid procedure call or argument"}, {6, "Overflow"}, {9, "Subscript out of range"},
        {13, "Type mismatch"}, {53, "File not found"}, {62, "Input past end of file"},
        {63, "Bad record number"}, {340, "Control array element doesn't exist"},
        {382, "Set not supported at runtime"}, {393, "Get not supported at runtime"},
        {481, "Invalid picture"},
    };
    for (const auto& [number, text] : cases) {
        const RuntimeError e(number);
        EXPECT_EQ(e.number(), number);
        EXPECT_EQ(e.description(), text);
    }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(charToByte(byteToChar(byte)), byte) << b;
    }
}

TEST(CodePage, MapsThroughWindows1252) {
    EXPECT_EQ(byteToChar(0x80), u'\u20AC');
    EXPECT_EQ(byteToChar(0x9F), u'\u0178');
    EXPECT_EQ(byteToChar(0xE9), u'\u00E9');
    // These bytes have no character in the table and keep their own value, 0x81 becoming U+0081,
    // so that they too survive a round trip.
    for (std::uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(byteToChar(undefined), char16_t{undefined});
    EXPECT_EQ(charToByte(u'\u20AC'), 0x80);
    EXPECT_EQ(charToByte(u'\u4E2D'), '?');  // no byte in the code page
    EXPECT_EQ(charToByte(u'\u0085'), '?');  // a C1 control that 1252 spells as "..."
    EXPECT_EQ(textToBytes(u"\u00C9t\u00E9 \u2014 \u65E5"), "\xC9t\xE9 \x97 ?");
}

// A platform's own code page: every conversion of bytes goes through it
// until the platform gives it up.
TEST(CodePage, ThePlatformsPageServesEveryConversionUntilItIsGivenUp) {
    // Bytes from 0x80 up become the characters 0x100 higher, and back.
    class Shifted final : public CodePage {
    public:
        char16_t byteToChar(std::uint8_t byte) const override {
            return byte < 0x80 ? char16_t{byte} : static_cast<char16_t>(byte + 0x100);
        }
        std::uint8_t charToByte(char16_t ch) const override {
            if (ch < 0x80) return static_cast<std::uint8_t>(ch);
            // Undoes byteToChar for its own results alone: 0x1E9 gives 0xE9, while U+00E9 gives
            // '?'.
            return ch >= 0x180 && ch <= 0x1FF ? static_cast<std::uint8_t>(ch - 0x100) : '?';
        }
    };
    const Shifted shifted;
    const std::uint8_t bytes[] = {'a', 0x80, 0xE9};
    // The second round shows that a page can be installed again after it was given up.
    for (int round = 0; round < 2; ++round) {
        useCodePage(&shifted);
        EXPECT_EQ(byteToChar(0xFF), u'\u01FF');
        EXPECT_EQ(bytesToText(bytes), u"a\u0180\u01E9");
        // Starts out longer than the result, so a tail left behind by assignText would show.
        Text kept = u"a longer text than the bytes";
        assignText(kept, bytes);
        EXPECT_EQ(kept, u"a\u0180\u01E9");
        EXPECT_EQ(textToBytes(u"a\u01E9\u00E9"), "a\xE9?");
        useCodePage(nullptr);
        EXPECT_EQ(bytesToText(bytes), u"a\u20AC\u00E9") << "Windows-1252 again";
        EXPECT_EQ(charToByte(u'\u00E9'), 0xE9);
    }
}

TEST(Utf8, RoundTripsAndReplacesLoneSurrogates) {
    // One character for each UTF-8 length from one to four bytes; the last is a surrogate pair in
    // the Text.
    const Text text = u"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    // EF BF BD is U+FFFD, the replacement character.
    EXPECT_EQ(toUtf8(Text(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(toUtf8(Text(1, u'\0')), std::string(1, '\0'));
}

}  // namespace
}  // namespace tavrix
