#pragma once
// The automation variant as the control's automation interface uses it: empty, 16-bit
// integer, 32-bit long, double, boolean, string, object reference, or a
// reference to a variant of the caller's (a by-reference argument).
#include <cstdint>
#include <memory>
#include <variant>

#include "base/checked.h"
#include "base/text.h"
#include "base/picture.h"

namespace tavrix {

struct VariantBool {
    VBool value = VFalse;
    friend bool operator==(VariantBool, VariantBool) = default;
};

// An object reference: nothing (the null object), a picture, or some other
// object that is not a picture.
struct ObjectRef {
    enum class Kind { Nothing, Picture, Other };
    Kind kind = Kind::Nothing;
    PictureRef picture;

    static ObjectRef nothing() { return {}; }
    static ObjectRef of(PictureRef p) {
        return p ? ObjectRef{Kind::Picture, std::move(p)} : ObjectRef{};
    }
    static ObjectRef other() { return {Kind::Other, nullptr}; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return a.kind == b.kind && a.picture == b.picture;
    }
};

struct Variant;

// A by-reference argument: the callee may change the caller's variable.
struct VariantRef {
    Variant* target = nullptr;
    friend bool operator==(VariantRef, VariantRef) = default;
};

using VariantBase =
    std::variant<std::monostate, Integer, Long, double, VariantBool, Text, ObjectRef, VariantRef>;

struct Variant : VariantBase {
    using VariantBase::VariantBase;
    using VariantBase::operator=;
    Variant() = default;
};

// A visitor of a variant made of one lambda for each of its types:
// std::visit(Overloaded{[](Integer) {...}, [](const Text&) {...}}, v).
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The value a variant stands for: the caller's variable for a reference.
const Variant& dereferenced(const Variant& v);

// True when both hold the same value: numbers and booleans compare by value
// across their types, texts exactly, objects by identity.
bool sameValue(const Variant& a, const Variant& b);

// The types a value converts to.
enum class CoercedType { Int16, Int32, Double, Boolean, String };  // Integer, Long, double, VariantBool, Text

// The rules by which a number, boolean or text becomes a value of another
// type: the core's own (coreCoercion) unless the platform has put its
// system's in their place. changeType is given a value that is empty, a
// number, a boolean or a text, never an object or a reference; it returns a
// value of the type asked for, or raises 13 (no such value) or 6 (out of range).
class Coercion {
public:
    virtual ~Coercion() = default;
    virtual Variant changeType(const Variant& value, CoercedType type) const = 0;
};

// The automation rules, the same on every platform: strings holding numbers
// convert ("12" gives 12, " &H1F " gives 31, "2.5" rounds half to even),
// others raise 13; values out of range raise 6. Numbers become text as the
// platform's automation library writes them under the English (United
// States) locale: up to 15 significant digits for a double, in exponent
// form ("1E+15", "1.5E-07") where fixed notation would need more, "0" for a
// negative zero, "NAN", "INF" and "-INF"; booleans as "-1" and "0".
const Coercion& coreCoercion();
// The coercion that the conversions below use from now on; null restores the
// core's own. A platform sets it once, before any control is made.
void useCoercion(const Coercion* coercion);

// Conversions with the platform's coercion rules. References convert their
// target's value; objects convert to nothing but a picture (13).
Integer variantToInteger(const Variant& v);
Long variantToLong(const Variant& v);
double variantToDouble(const Variant& v);
VBool variantToBool(const Variant& v);
Text variantToText(const Variant& v);
// A picture reference (null for Nothing); anything that is no picture raises 13.
PictureRef variantToPicture(const Variant& v);

}  // namespace tavrix
