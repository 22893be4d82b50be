/*
 * Checks DecodeTCON through a control made by ControlOnDisk, with the text passed in a variable
 * that the call itself changes. Successful decoding returns the genre names joined to the plain
 * text and leaves the variable empty. A failing reference raises an error instead, and the
 * variable then holds only what followed that reference. The last test runs a long text to its
 * end.
 */
#include <gtest/gtest.h>

#include "support/test_files.h"

namespace tavrix {
namespace {

using test::ControlOnDisk;
using test::errorOf;

// Names and plain text are joined without a separator: "(4)Eurodisco" gives "Disco" and then
// "Eurodisco". In "(((17)" the first two parentheses make one literal "(", and the remaining
// "(17)" becomes "Rock".
TEST(DecodeTCON, DecodesReferencesAndConsumesTheText) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"(17)", u"Rock"}, {u"(4)Eurodisco", u"DiscoEurodisco"}, {u"(RX)(CR)", u"RemixCover"},
        {u"(17)(6)", u"RockGrunge"}, {u"Rock", u"Rock"}, {u"(130)", u""}, {u"( 17 )", u"Rock"},
        {u"(125)", u"Dance Hall"}, {u"(126)", u""}, {u"(255)", u""}, {u"Pop(13)", u"PopPop"},
        {u"a)b", u"a)b"}, {u"", u""}, {u"(+0)", u"Blues"},
        // Both ends of the table, with the signs, blanks and leading zeros a number may carry.
        {u"(0)", u"Blues"}, {u"(-0)", u"Blues"}, {u"(+255)", u""}, {u"( 255 )", u""},
        {u"(000000000000125)", u"Dance Hall"},
        // An unclosed reference is copied as plain text and ends the decoding.
        {u"(17", u"(17"}, {u"Rock(", u"Rock("}, {u"(13)x(", u"Popx("}, {u"()", u"()"},
        // "((" is a parenthesis of the text, ID3v2.3's way to begin a refinement
        // with one, wherever it stands.
        {u"(21)((I think...)", u"Ska(I think...)"}, {u"((17)", u"(17)"}, {u"(17)((", u"Rock("},
        {u"((Foo)", u"(Foo)"}, {u"((", u"("}, {u"(((17)", u"(Rock"}, {u"a((b((", u"a(b("},
    };
    ControlOnDisk c;
    for (const auto& [input, expected] : cases) {
        // A fresh copy for each case, because decoding consumes its argument.
        Text text = input;
        EXPECT_EQ(c.control.DecodeTCON(text), expected) << toUtf8(input);
        EXPECT_EQ(text, u"") << toUtf8(input);
    }
}

TEST(DecodeTCON, FailuresLeaveWhatFollowedTheFailingReference) {
    struct Case {
        const char16_t* input;
        int error;
        const char16_t* left;
    };
    // A number must first fit a signed 32-bit integer, then lie in 0 to 255: 2147483647 is out of
    // range, 2147483648 overflows. "()(17)" leaves nothing, so its "(17)" is consumed with the
    // failure.
    const Case cases[] = {
        {u"(Rock)tail", err::TypeMismatch, u"tail"},
        {u"(cr)", err::TypeMismatch, u""},
        {u"(rx)", err::TypeMismatch, u""},
        {u"()(17)", err::TypeMismatch, u""},
        {u"((x(Rock)tail", err::TypeMismatch, u"tail"},
        {u"(17)((x(256)((", err::SubscriptOutOfRange, u"(("},
        {u"(1.5)", err::TypeMismatch, u""},
        {u"(17)(256)x", err::SubscriptOutOfRange, u"x"},
        {u"(-1)", err::SubscriptOutOfRange, u""},
        {u"(99999999999)", err::Overflow, u""},
        {u"(-2147483649)", err::Overflow, u""},
        {u"(2147483647)", err::SubscriptOutOfRange, u""},
        {u"(2147483648)", err::Overflow, u""},
        {u"(-2147483648)", err::SubscriptOutOfRange, u""},
        {u"(4294967296)", err::Overflow, u""},
        {u"(-4294967296)", err::Overflow, u""},
        {u"(000000000000256)", err::SubscriptOutOfRange, u""},
    };
    ControlOnDisk c;
    for (const Case& k : cases) {
        Text text = k.input;
        // The lambda captures text by reference, so the remainder can be checked after the error.
        EXPECT_EQ(errorOf([&] { c.control.DecodeTCON(text); }), k.error) << toUtf8(k.input);
        EXPECT_EQ(text, k.left) << toUtf8(k.input);
    }
}

TEST(DecodeTCON, LongTextsEndWithoutLooping) {
    ControlOnDisk c;
    Text text;
    for (int i = 0; i < 20000; ++i) text += u"(17)x";
    text += u"(";
    const Text result = c.control.DecodeTCON(text);
    // Each six-character "(17)x" becomes the five of "Rockx"; the unclosed "(" adds one, 100,001
    // in all.
    EXPECT_EQ(result.size(), 20000u * 5 + 1);
}

}  // namespace
}  // namespace tavrix
