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
    EXPECT_EQ(errorOf([] { (void)(-CheckedInteger(-32768)); }), err::Overflow);
    EXPECT_EQ(errorOf([] { (void)(CheckedLong(65536) * CheckedLong(32768)); }), err::Overflow);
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
    for (std::uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(byteToChar(undefined), char16_t{undefined});
    EXPECT_EQ(charToByte(u'\u20AC'), 0x80);
    EXPECT_EQ(charToByte(u'\u4E2D'), '?');  // no byte in the code page
    EXPECT_EQ(charToByte(u'\u0085'), '?');  // a C1 control that 1252 spells as "..."
    EXPECT_EQ(textToBytes(u"\u00C9t\u00E9 \u2014 \u65E5"), "\xC9t\xE9 \x97 ?");
}

TEST(Utf8, RoundTripsAndReplacesLoneSurrogates) {
    const Text text = u"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    EXPECT_EQ(toUtf8(Text(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(toUtf8(Text(1, u'\0')), std::string(1, '\0'));
}

}  // namespace
}  // namespace tavrix
