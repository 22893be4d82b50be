/*
 * Checks StripChar and PadToLength, which trim a text at its ends or fit it to a width. Both
 * change the caller's variable and return the result, so each row checks the two.
 */
#include <gtest/gtest.h>

#include "base/fixed_fields.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using test::bytesText;

TEST(StripChar, RemovesTheCharacterFromBothEndsOnly) {
    struct Case {
        std::string_view in;
        Integer code;
        std::string_view out;
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of the literal; without it the text would end at its first
    // NUL.
    const Case cases[] = {
        {"\0\0abc\0"sv, 0, "abc"sv},
        {"  a b  "sv, 32, "a b"sv},
        {"     "sv, 32, ""sv},
        {"a\0b"sv, 0, "a\0b"sv},
        {""sv, 0, ""sv},
    };
    for (const Case& c : cases) {
        Text text = bytesText(c.in);
        const Text result = StripChar(text, c.code);
        EXPECT_EQ(result, bytesText(c.out));
        EXPECT_EQ(text, result) << "the caller's variable holds the result";
    }
}

TEST(PadToLength, FillsOrCutsToTheWidth) {
    using namespace std::string_view_literals;
    const Text forty(40, u'x');
    struct Case {
        Text in;
        Integer width;
        Text out;
    };
    // A width of 0 or less leaves the text alone instead of emptying it: forty keeps its 40
    // characters at 0 and at -3.
    const Case cases[] = {
        {u"abc", 5, bytesText("abc\0\0"sv)},
        {u"", 4, Text(4, u'\0')},
        {forty, 30, Text(30, u'x')},
        {Text(30, u'y'), 30, Text(30, u'y')},
        {forty, 0, forty},
        {forty, -3, forty},
    };
    for (const Case& c : cases) {
        Text text = c.in;
        const Text result = PadToLength(text, c.width, Integer{0});
        EXPECT_EQ(result, c.out);
        EXPECT_EQ(text, result);
    }
}

}  // namespace
}  // namespace tavrix
