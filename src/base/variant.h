#pragma once
// The automation variant as the control's outward face uses it: empty, 16-bit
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

// The value a variant stands for: the caller's variable for a reference.
const Variant& dereferenced(const Variant& v);

// True when both hold the same value: numbers and booleans compare by value
// across their types, texts exactly, objects by identity.
bool sameValue(const Variant& a, const Variant& b);

// Conversions with the platform's coercion rules: strings holding numbers
// convert ("12" gives 12, " &H1F " gives 31, "2.5" rounds half to even),
// others raise 13; values out of range raise 6. References convert their
// target's value.
Integer variantToInteger(const Variant& v);
Long variantToLong(const Variant& v);
double variantToDouble(const Variant& v);
VBool variantToBool(const Variant& v);
Text variantToText(const Variant& v);
// A picture reference (null for Nothing); anything that is no picture raises 13.
PictureRef variantToPicture(const Variant& v);

}  // namespace tavrix
