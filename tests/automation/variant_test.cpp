// The platform's coercion of automation values.
#include <gtest/gtest.h>


#include "base/variant.h"
#include "base/rgba_picture.h"
#include "support/integer_boundaries.h"
#include "support/number_texts.h"
#include "support/platform_files.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using test::errorOf;

// One conversion: the value put in, the Integer wanted and the error number. An error of 0 means
// that the conversion must succeed; in the failing rows expected is not looked at.
struct IntegerCase {
    Variant in;
    Integer expected;
    int error;
};

TEST(Coercion, ToInteger) {
    // Hexadecimal text is read as a 16-bit pattern, so &HFFFF is -1 while &H10000 needs a 17th bit
    // and overflows. Rounding comes before the range check: 32767.5 becomes 32768 and overflows.
    // Blanks around a number are accepted, but letters after it are a type mismatch, and so is
    // empty text, although an empty Variant gives 0.
    const IntegerCase cases[] = {
        {Text(u"12"), 12, 0},
        {Text(u"  -7 "), -7, 0},
        {Text(u"+3"), 3, 0},
        {Text(u"2.5"), 2, 0},  // half to even
        {Text(u"3.5"), 4, 0},
        {Text(u"1e3"), 1000, 0},
        {Text(u"&H1F"), 31, 0},
        {Text(u"&HFFFF"), -1, 0},
        {Text(u"&o17"), 15, 0},
        {Text(u"32767"), 32767, 0},
        {Text(u"32768"), 0, err::Overflow},
        {Text(u"&H10000"), 0, err::Overflow},
        {Text(u"abc"), 0, err::TypeMismatch},
        {Text(u""), 0, err::TypeMismatch},
        {Text(u"12abc"), 0, err::TypeMismatch},
        {Text(u"inf"), 0, err::TypeMismatch},
        {Long{70000}, 0, err::Overflow},
        {Long{-32768}, -32768, 0},
        {-0.5, 0, 0},
        {32767.5, 0, err::Overflow},
        {VariantBool{VTrue}, -1, 0},
        {Variant{}, 0, 0},
        {ObjectRef::nothing(), 0, err::TypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(std::holds_alternative<Text>(c.in) ? std::get<Text>(c.in) : u"(not text)"));
        Integer got = 0;
        EXPECT_EQ(errorOf([&] { got = variantToInteger(c.in); }), c.error);
        if (!c.error) {
            EXPECT_EQ(got, c.expected);
        }
    }
}

// The core's rules and the platform's (the system's own on Windows) agree at
// both ends of both ranges.
TEST(Coercion, BothEndsOfTheIntegerAndLongRanges) {
    // convert is either variantToInteger or variantToLong. Collecting the result in a Long holds
    // both without loss.
    const auto check = [](const std::vector<test::IntegerBoundary>& rows, auto convert) {
        for (const auto& row : rows) {
            SCOPED_TRACE(test::describe(row.in));
            Long got = 0;
            EXPECT_EQ(errorOf([&] { got = convert(row.in); }), row.error);
            if (!row.error) {
                EXPECT_EQ(got, row.expected);
            }
        }
    };
    // Both sets of rules face the same rows, so a difference between them fails under the trace
    // that names the rules in force.
    for (const Coercion* rules : {&coreCoercion(), &test::platformCoercion()}) {
        SCOPED_TRACE(rules == &coreCoercion() ? "the core's rules" : "the platform's rules");
        useCoercion(rules);
        check(test::integerBoundaries(), variantToInteger);
        check(test::longBoundaries(), variantToLong);
    }
    // Puts the core's rules back for the tests that follow. The checks above are EXPECTs, which go
    // on after a failure, so this line is still reached.
    useCoercion(nullptr);
}

TEST(Coercion, ToLongBoolAndText) {
    EXPECT_EQ(variantToLong(Text(u"44100")), 44100);
    EXPECT_EQ(variantToLong(Integer{-2}), -2);
    // A number too large for a Long is an overflow; only text that is no number is a type
    // mismatch.
    EXPECT_EQ(errorOf([] { variantToLong(Text(u"99999999999")); }), err::Overflow);
    EXPECT_EQ(errorOf([] { variantToLong(Text(u"x")); }), err::TypeMismatch);

    EXPECT_EQ(variantToBool(Integer{5}), VTrue);
    // Text may be the word for a boolean, in either case and with blanks around it, or a number;
    // "yes" is neither.
    EXPECT_EQ(variantToBool(Text(u"False")), VFalse);
    EXPECT_EQ(variantToBool(Text(u" true ")), VTrue);
    EXPECT_EQ(variantToBool(Text(u"0")), VFalse);
    EXPECT_EQ(variantToBool(VariantBool{5}), 5);  // a boolean stays as it is
    EXPECT_EQ(errorOf([] { variantToBool(Text(u"yes")); }), err::TypeMismatch);

    EXPECT_EQ(variantToText(Integer{-12}), u"-12");
    EXPECT_EQ(variantToText(2.5), u"2.5");
    EXPECT_EQ(variantToText(Variant{}), u"");
    EXPECT_EQ(errorOf([] { variantToText(ObjectRef::nothing()); }), err::TypeMismatch);
}

// Numbers become the texts that the system's automation library makes of them.
TEST(Coercion, NumbersToTextAsTheAutomationLibraryWritesThem) {
    for (const test::NumberText& row : test::kNumberTexts) {
        Variant value;
        // The row's number is stored as the type that the row names, because the conversion goes
        // by the type the Variant holds.
        switch (row.kind) {
            case test::NumberText::Kind::Double: value = row.value; break;
            case test::NumberText::Kind::Integer: value = static_cast<Integer>(row.value); break;
            case test::NumberText::Kind::Long: value = static_cast<Long>(row.value); break;
            case test::NumberText::Kind::Boolean: value = VariantBool{static_cast<VBool>(row.value)}; break;
        }
        // Both sides are compared as UTF-8 so that a failure prints readable text.
        EXPECT_EQ(toUtf8(variantToText(value)), toUtf8(row.text)) << "for " << row.value;
    }
}

// A platform's rules take the place of the core's, and the core's return.
TEST(Coercion, ThePlatformsRulesTakeThePlaceOfTheCores) {
    // Answers that the core would not give for the text "1": 42 for an Integer, and for other
    // types the core's conversion of "7". Each result thus tells whose rules were asked.
    struct Everything42 final : Coercion {
        Variant changeType(const Variant&, CoercedType type) const override {
            if (type == CoercedType::Int16) return Integer{42};
            return coreCoercion().changeType(Text(u"7"), type);
        }
    } platform;
    useCoercion(&platform);
    // The results are collected while the platform's rules are in force and checked after they are
    // withdrawn, so the local object is out of use before it goes away.
    const Integer fromPlatform = variantToInteger(Text(u"1"));
    const Long second = variantToLong(Text(u"1"));
    // These rules would answer 42 even for an object, so a type mismatch shows that the object
    // never reached them.
    const int objectError = errorOf([] { variantToInteger(ObjectRef::nothing()); });
    useCoercion(nullptr);
    EXPECT_EQ(fromPlatform, 42);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(objectError, err::TypeMismatch) << "objects are the core's to refuse";
    EXPECT_EQ(variantToInteger(Text(u"1")), 1);
}

TEST(Coercion, PicturesAndReferences) {
    const PictureRef picture = makeEmptyPicture();
    EXPECT_EQ(variantToPicture(ObjectRef::of(picture)), picture);
    // Nothing is a valid picture value and gives a null reference; an object of another kind, or
    // text, is a type mismatch.
    EXPECT_EQ(variantToPicture(ObjectRef::nothing()), nullptr);
    EXPECT_EQ(errorOf([] { variantToPicture(ObjectRef::other()); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { variantToPicture(Text(u"a.bmp")); }), err::TypeMismatch);

    Variant target = Text(u"7");
    // Holds the address of target, so target must outlive it. The conversion follows the reference
    // to the text "7".
    const Variant ref = VariantRef{&target};
    EXPECT_EQ(variantToInteger(ref), 7);
    // sameValue does not convert text as variantToInteger does: the "7" behind the reference is
    // not the Integer 7. Numbers and booleans do compare across their types, as the next two
    // checks show.
    EXPECT_TRUE(sameValue(ref, Integer{7}) == false);  // text is no number
    EXPECT_TRUE(sameValue(Long{0}, Integer{0}));
    EXPECT_TRUE(sameValue(VariantBool{VFalse}, Integer{0}));
    EXPECT_FALSE(sameValue(ObjectRef::of(picture), ObjectRef::nothing()));
}

}  // namespace
}  // namespace tavrix
