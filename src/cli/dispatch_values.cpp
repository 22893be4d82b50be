/*
 * Converts plain values between JSON and Variant in both directions. Going in, the size of a
 * number picks its type; going out, references are followed first. Objects go out only as a short
 * description, which variantFromJson refuses to take back.
 */
#include "cli/dispatch_values.h"

#include <limits>
#include <stdexcept>

namespace tavrix::cli {

Variant variantFromJson(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return VariantBool{toVBool(value.get<bool>())};
    // Must come before the signed read below: 18446744073709551615 read as a signed 64-bit value
    // would wrap to -1 and pass for an Integer.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
        return value.get<double>();
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        // The narrowest type wins: 32767 stays an Integer, 32768 becomes a Long and 2147483648 a
        // double.
        if (n >= std::numeric_limits<Integer>::min() && n <= std::numeric_limits<Integer>::max())
            return static_cast<Integer>(n);
        if (n >= std::numeric_limits<Long>::min() && n <= std::numeric_limits<Long>::max())
            return static_cast<Long>(n);
        return static_cast<double>(n);
    }
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return fromUtf8(value.get<std::string>());
    throw std::invalid_argument("values are JSON strings, numbers, true, false or null");
}

Json variantToJson(const Variant& value) {
    const Variant& v = dereferenced(value);
    if (const auto* i = std::get_if<Integer>(&v)) return *i;
    if (const auto* l = std::get_if<Long>(&v)) return *l;
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* b = std::get_if<VariantBool>(&v)) {
        // A VariantBool holding neither VTrue nor VFalse prints as its raw number, so the unusual
        // value stays visible.
        if (b->value == VTrue || b->value == VFalse) return b->value == VTrue;
        return b->value;
    }
    if (const auto* t = std::get_if<Text>(&v)) return toUtf8(*t);
    if (const auto* o = std::get_if<ObjectRef>(&v)) {
        switch (o->kind) {
            case ObjectRef::Kind::Nothing: return {{"Object", "Nothing"}};
            case ObjectRef::Kind::Other: return {{"Object", "Other"}};
            case ObjectRef::Kind::Picture:
                return {{"Object", "Picture"},
                        {"Kind", static_cast<int>(o->picture->kind())},
                        {"Width", o->picture->widthPixels()},
                        {"Height", o->picture->heightPixels()}};
        }
    }
    // An empty Variant ends here and prints as null.
    return nullptr;
}

}  // namespace tavrix::cli
