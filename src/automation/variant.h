#pragma once
// The automation variant as the control's outward face uses it: empty, 16-bit
// integer, 32-bit long, boolean, string or object reference.
#include <cstdint>
#include <memory>
#include <variant>

#include "automation/checked.h"
#include "automation/text.h"
#include "pictures/picture.h"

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

using Variant = std::variant<std::monostate, Integer, Long, VariantBool, Text, ObjectRef>;

// Conversions with the platform's coercion rules: strings holding numbers
// convert, others raise 13; values out of range raise 6.
Integer variantToInteger(const Variant& v);
Long variantToLong(const Variant& v);
VBool variantToBool(const Variant& v);
Text variantToText(const Variant& v);
// A picture reference (null for Nothing); anything that is no object raises 13.
PictureRef variantToPicture(const Variant& v);

}  // namespace tavrix
