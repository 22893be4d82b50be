#pragma once
// Both ends of the 16-bit and the 32-bit range, as an automation caller may
// give a number: as an integer of either width, as a double (which rounds
// half to even, so that the last half inside the range is kept only where
// it rounds inward) and as text (decimal, exponent and hexadecimal forms; a
// hexadecimal literal keeps its bit pattern). Beyond either end is error 6.
#include <limits>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "base/variant.h"

namespace tavrix::test {

struct IntegerBoundary {
    Variant in;
    Long expected;  // when error is 0
    int error;
};

inline const std::vector<IntegerBoundary>& integerBoundaries() {
    static const std::vector<IntegerBoundary> rows = {
        {Integer{32767}, 32767, 0},
        {Integer{-32768}, -32768, 0},
        {Long{32767}, 32767, 0},
        {Long{32768}, 0, err::Overflow},
        {Long{-32768}, -32768, 0},
        {Long{-32769}, 0, err::Overflow},
        {32767.0, 32767, 0},
        {32767.49, 32767, 0},
        {32766.5, 32766, 0},
        {32767.5, 0, err::Overflow},
        {-32768.0, -32768, 0},
        {-32767.5, -32768, 0},
        {-32768.5, -32768, 0},
        {-32768.51, 0, err::Overflow},
        {-32769.0, 0, err::Overflow},
        {std::numeric_limits<double>::infinity(), 0, err::Overflow},
        {-std::numeric_limits<double>::infinity(), 0, err::Overflow},
        {Text(u"32767"), 32767, 0},
        {Text(u"32768"), 0, err::Overflow},
        {Text(u"-32768"), -32768, 0},
        {Text(u"-32769"), 0, err::Overflow},
        {Text(u"32767.49"), 32767, 0},
        {Text(u"32767.5"), 0, err::Overflow},
        {Text(u"-32768.5"), -32768, 0},
        {Text(u"-32768.51"), 0, err::Overflow},
        {Text(u"3.2767E4"), 32767, 0},
        {Text(u"3.2768E4"), 0, err::Overflow},
        {Text(u"&H7FFF"), 32767, 0},
        {Text(u"&H8000"), -32768, 0},
        {Text(u"&HFFFF"), -1, 0},
        {Text(u"&H10000"), 0, err::Overflow},
        {VariantBool{VTrue}, -1, 0},
        {VariantBool{VFalse}, 0, 0},
    };
    return rows;
}

inline const std::vector<IntegerBoundary>& longBoundaries() {
    static const std::vector<IntegerBoundary> rows = {
        {Integer{-32768}, -32768, 0},
        {Long{2147483647}, 2147483647, 0},
        {Long{-2147483647 - 1}, -2147483647 - 1, 0},
        {2147483647.0, 2147483647, 0},
        {2147483647.49, 2147483647, 0},
        {2147483646.5, 2147483646, 0},
        {2147483647.5, 0, err::Overflow},
        {-2147483648.0, -2147483647 - 1, 0},
        {-2147483648.5, -2147483647 - 1, 0},
        {-2147483648.51, 0, err::Overflow},
        {-2147483649.0, 0, err::Overflow},
        {Text(u"2147483647"), 2147483647, 0},
        {Text(u"2147483648"), 0, err::Overflow},
        {Text(u"-2147483648"), -2147483647 - 1, 0},
        {Text(u"-2147483649"), 0, err::Overflow},
        {Text(u"2147483647.5"), 0, err::Overflow},
        {Text(u"-2147483648.5"), -2147483647 - 1, 0},
        {Text(u"&H7FFFFFFF"), 2147483647, 0},
        {Text(u"&H80000000"), -2147483647 - 1, 0},
        {Text(u"&HFFFFFFFF"), -1, 0},
        {Text(u"&H100000000"), 0, err::Overflow},
    };
    return rows;
}

// A row as a trace line: the value and its type.
inline std::string describe(const Variant& v) {
    if (const auto* i = std::get_if<Integer>(&v)) return "16-bit " + std::to_string(*i);
    if (const auto* l = std::get_if<Long>(&v)) return "32-bit " + std::to_string(*l);
    if (const auto* d = std::get_if<double>(&v)) return "double " + std::to_string(*d);
    if (const auto* t = std::get_if<Text>(&v)) return "text \"" + toUtf8(*t) + "\"";
    if (const auto* b = std::get_if<VariantBool>(&v)) return "boolean " + std::to_string(b->value);
    return "another type";
}

}  // namespace tavrix::test
