#pragma once
// Automation numbers: 16-bit integers and 32-bit longs whose arithmetic fails
// with error 6 instead of wrapping.
#include <cstdint>
#include <limits>

#include "base/runtime_error.h"

namespace tavrix {

using Integer = std::int16_t;
using Long = std::int32_t;

// Narrows a wide result to T, raising Overflow when it does not fit.
template <class T>
constexpr T narrow(std::int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        raise(err::Overflow);
    return static_cast<T>(value);
}

template <class T>
class Checked {
public:
    constexpr Checked() = default;
    constexpr Checked(T value) : value_(value) {}  // NOLINT: implicit by design
    constexpr T value() const { return value_; }
    constexpr operator T() const { return value_; }  // NOLINT

    friend constexpr Checked operator+(Checked a, Checked b) {
        return narrow<T>(std::int64_t{a.value_} + b.value_);
    }
    friend constexpr Checked operator-(Checked a, Checked b) {
        return narrow<T>(std::int64_t{a.value_} - b.value_);
    }
    friend constexpr Checked operator*(Checked a, Checked b) {
        return narrow<T>(std::int64_t{a.value_} * b.value_);
    }
    friend constexpr Checked operator-(Checked a) { return narrow<T>(-std::int64_t{a.value_}); }
    constexpr Checked& operator+=(Checked b) { return *this = *this + b; }
    constexpr Checked& operator-=(Checked b) { return *this = *this - b; }

private:
    T value_ = 0;
};

using CheckedInteger = Checked<Integer>;
using CheckedLong = Checked<Long>;

// The automation boolean: True is -1 and False 0, but any 16-bit value a host
// assigns is kept as it is.
using VBool = std::int16_t;
inline constexpr VBool VTrue = -1;
inline constexpr VBool VFalse = 0;
constexpr VBool toVBool(bool b) { return b ? VTrue : VFalse; }

}  // namespace tavrix
