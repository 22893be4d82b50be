#pragma once
// How a row of the member table reaches the control: the types that members
// take and return, each with its way out of and into the variants that
// automation clients pass, and the two shapes of call that the members have,
// without an argument and with one.
#include <span>
#include <utility>

#include "base/checked.h"
#include "base/text.h"
#include "base/variant.h"
#include "control/tavrix.h"

namespace tavrix {

// The types of the automation interface: 16- and 32-bit integers, booleans,
// strings, picture objects, and the three enumerations, which travel as
// 32-bit integers.
enum class ValueType { None, Int16, Int32, Boolean, String, PictureObject, Mode, Emphasis, HaveTag };

// Each argument a call sees holds exactly its parameter's type; a
// by-reference argument is the caller's variable itself.
using MemberArgs = std::span<Variant* const>;
using MemberCall = Variant (*)(Tavrix&, MemberArgs);

namespace members {

// Value<T>::in is the member's argument inside a variant of type T, as the
// member takes it; Value<T>::out the member's result as a variant.
template <ValueType T>
struct Value;
template <>
struct Value<ValueType::Int16> {
    static Integer& in(Variant& v) { return std::get<Integer>(v); }
    static Variant out(Integer x) { return x; }
};
struct Int32Value {
    static Long& in(Variant& v) { return std::get<Long>(v); }
    static Variant out(Long x) { return x; }
};
template <> struct Value<ValueType::Int32> : Int32Value {};
template <> struct Value<ValueType::Mode> : Int32Value {};
template <> struct Value<ValueType::Emphasis> : Int32Value {};
template <> struct Value<ValueType::HaveTag> : Int32Value {};
template <>
struct Value<ValueType::Boolean> {
    static VBool& in(Variant& v) { return std::get<VariantBool>(v).value; }
    static Variant out(VBool b) { return VariantBool{b}; }
};
template <>
struct Value<ValueType::String> {
    static Text& in(Variant& v) { return std::get<Text>(v); }
    static Variant out(Text t) { return t; }
};
template <>
struct Value<ValueType::PictureObject> {
    static PictureRef& in(Variant& v) { return std::get<ObjectRef>(v).picture; }
    static Variant out(PictureRef p) { return ObjectRef::of(std::move(p)); }
};

// A call of the control's member Fn without an argument.
template <auto Fn, ValueType Result>
Variant call0(Tavrix& c, MemberArgs) {
    if constexpr (Result == ValueType::None) {
        (c.*Fn)();
        return {};
    } else {
        return Value<Result>::out((c.*Fn)());
    }
}

// A call of the control's member Fn with one argument of type Argument.
template <auto Fn, ValueType Result, ValueType Argument>
Variant call1(Tavrix& c, MemberArgs args) {
    auto& argument = Value<Argument>::in(*args[0]);
    if constexpr (Result == ValueType::None) {
        (c.*Fn)(argument);
        return {};
    } else {
        return Value<Result>::out((c.*Fn)(argument));
    }
}

}  // namespace members

}  // namespace tavrix
