// The bit and hex texts that the fast decoding of Read is tested against.
#include <gtest/gtest.h>

#include "reference/bit_text.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using test::errorOf;

// The last three rows lie outside a byte: 256 and 1000 saturate to ones, -1 to zeros.
TEST(ByteToBits, GivesEightBinaryDigits) {
    const std::pair<Integer, const char16_t*> cases[] = {
        {0, u"00000000"}, {5, u"00000101"}, {128, u"10000000"}, {255, u"11111111"},
        {256, u"11111111"}, {1000, u"11111111"}, {-1, u"00000000"},
    };
    for (const auto& [value, bits] : cases) EXPECT_EQ(ByteToBits(value), bits) << value;
}

TEST(BitsToInteger, ReadsUnsignedBinaryUpTo32767) {
    EXPECT_EQ(BitsToInteger(u""), 0);
    // Twenty-eight digits, but the single 1 stands at weight 2^8; length alone must not overflow.
    EXPECT_EQ(BitsToInteger(Text(19, u'0') + u"1" + Text(8, u'0')), 256);
    EXPECT_EQ(BitsToInteger(Text(15, u'1')), 32767);
    EXPECT_EQ(BitsToInteger(Text(40, u'0') + u"101"), 5);
    // Sixteen digits with a 1 at weight 2^15, which is 32768 and one more than an Integer holds.
    EXPECT_EQ(errorOf([] { BitsToInteger(u"1" + Text(15, u'0')); }), err::Overflow);
    // The same 1 behind five zeros, so the check has to go by position and not by length.
    EXPECT_EQ(errorOf([] { BitsToInteger(Text(5, u'0') + u"1" + Text(15, u'0')); }), err::Overflow);
}

// A bad digit does not stop the sum: "1x" is 16 - 1 = 15, and "FF00010A" drops its leading FF to
// give 266.
TEST(HexToLong, CountsOnlyTheLastSixDigits) {
    const std::pair<const char16_t*, Long> cases[] = {
        {u"0000010A", 266}, {u"FF00010A", 266}, {u"FFFFFF", 16777215}, {u"0A", 10}, {u"", -1},
        {u"0G", -16 * 0 - 1}, {u"1x", 16 - 1},
        // Both ends of the six digits that count, and a seventh that does not.
        {u"000000", 0}, {u"00000000", 0}, {u"1000000", 0}, {u"FFFFFFFF", 16777215}, {u"100000", 1048576},
    };
    for (const auto& [hex, value] : cases) EXPECT_EQ(HexToLong(hex), value);
}

// Lower case and texts that are not exactly one character long give -1.
TEST(HexDigitValue, AcceptsOneUpperCaseDigit) {
    EXPECT_EQ(HexDigitValue(u"F"), 15);
    EXPECT_EQ(HexDigitValue(u"9"), 9);
    EXPECT_EQ(HexDigitValue(u"f"), -1);
    EXPECT_EQ(HexDigitValue(u""), -1);
    EXPECT_EQ(HexDigitValue(u"10"), -1);
}

TEST(PadHex2, WidensOneDigit) {
    EXPECT_EQ(PadHex2(u"A"), u"0A");
    EXPECT_EQ(PadHex2(u"FF"), u"FF");
    // The empty text stays empty, as only length one is padded.
    EXPECT_EQ(PadHex2(u""), u"");
}

}  // namespace
}  // namespace tavrix
