#pragma once
// Numbers and booleans as text, the way the system's automation library
// writes them: VariantChangeTypeEx to VT_BSTR under the locale 0x0409 with no
// flags. The texts were taken once from Wine's oleaut32 (Wine 8.0) running
// that call on each value; the behaviour suite holds the core's conversions
// to them, and the Windows suite the system's own.
#include <cstdint>
#include <limits>
#include <string_view>

namespace tavrix::test {

struct NumberText {
    enum class Kind { Double, Integer, Long, Boolean };
    Kind kind;
    double value;  // the Integer, Long or boolean value for those kinds
    std::u16string_view text;
};

inline constexpr double kOneTenth = 0.1;
inline constexpr double kTwoTenths = 0.2;

inline constexpr NumberText kNumberTexts[] = {
    {NumberText::Kind::Double, kOneTenth + kTwoTenths, u"0.3"},  // 0.30000000000000004
    {NumberText::Kind::Double, 1.0 / 3, u"0.333333333333333"},
    {NumberText::Kind::Double, 2.0 / 3, u"0.666666666666667"},
    {NumberText::Kind::Double, 0.5, u"0.5"},
    {NumberText::Kind::Double, -1.5, u"-1.5"},
    {NumberText::Kind::Double, 100, u"100"},
    {NumberText::Kind::Double, 123456789012345, u"123456789012345"},
    {NumberText::Kind::Double, 999999999999999.9, u"1E+15"},  // rounds up into the exponent form
    {NumberText::Kind::Double, 1e15, u"1E+15"},
    {NumberText::Kind::Double, 1e16, u"1E+16"},
    {NumberText::Kind::Double, 1.2345678901234568e17, u"1.23456789012346E+17"},
    {NumberText::Kind::Double, 123456789012345678.0, u"1.23456789012346E+17"},
    {NumberText::Kind::Double, 1e100, u"1E+100"},
    {NumberText::Kind::Double, -0.0, u"0"},
    {NumberText::Kind::Double, 0.0001, u"0.0001"},
    {NumberText::Kind::Double, 0.000123456789012345678, u"0.000123456789012346"},
    {NumberText::Kind::Double, 1e-5, u"1E-05"},
    {NumberText::Kind::Double, 0.00001234, u"1.234E-05"},
    {NumberText::Kind::Double, 1.5e-7, u"1.5E-07"},
    {NumberText::Kind::Double, -1e-7, u"-1E-07"},
    {NumberText::Kind::Double, 1e-100, u"1E-100"},
    {NumberText::Kind::Double, 2.2250738585072014e-308, u"2.2250738585072E-308"},
    {NumberText::Kind::Double, 5e-324, u"4.94065645841247E-324"},
    {NumberText::Kind::Double, 1.7976931348623157e308, u"1.79769313486232E+308"},
    {NumberText::Kind::Double, std::numeric_limits<double>::quiet_NaN(), u"NAN"},
    {NumberText::Kind::Double, std::numeric_limits<double>::infinity(), u"INF"},
    {NumberText::Kind::Double, -std::numeric_limits<double>::infinity(), u"-INF"},
    // Single-precision values reach the control widened to doubles.
    {NumberText::Kind::Double, double{0.1f}, u"0.100000001490116"},
    {NumberText::Kind::Double, double{16777216.0f}, u"16777216"},
    {NumberText::Kind::Integer, -32768, u"-32768"},
    {NumberText::Kind::Integer, 0, u"0"},
    {NumberText::Kind::Long, -2147483648.0, u"-2147483648"},
    {NumberText::Kind::Long, 2147483647, u"2147483647"},
    {NumberText::Kind::Boolean, -1, u"-1"},
    {NumberText::Kind::Boolean, 0, u"0"},
    {NumberText::Kind::Boolean, 1, u"1"},  // a boolean that is neither true nor false
};

}  // namespace tavrix::test
