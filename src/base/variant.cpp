/*
 * Converts automation variants to integers, longs, doubles, booleans and text, and compares them
 * by value. These conversions follow references to the value behind them, refuse objects, and hand
 * the rest to the coercion in force: the built-in one, unless useCoercion has named another. The
 * built-in one picks a helper by target type in coreChangeType, and its helpers read numbers in
 * strings through parseNumber. Pictures are taken straight from the object reference, without any
 * coercion. The pointer to the chosen coercion is the only state that changes.
 */
#include "base/variant.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

namespace {

// A number read from a string: hexadecimal and octal literals keep their bit
// pattern, so that "&HFFFF" is -1 as an Integer and 65535 as nothing smaller
// than a Long.
struct ParsedNumber {
    double value = 0;
    bool radixLiteral = false;
    // Meaningful only when radixLiteral is set; integer targets use it in place of value.
    std::uint64_t bits = 0;
};

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view trimmed(std::u16string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The caller has checked that s starts with "&". No result means that the string is no number,
// while one too large for 32 bits raises Overflow.
std::optional<ParsedNumber> parseRadixLiteral(std::u16string_view s) {
    // "&H1F", "&O17" or "&17".
    unsigned radix = 8;
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == u'H' || s.front() == u'h')) {
        radix = 16;
        s.remove_prefix(1);
    } else if (!s.empty() && (s.front() == u'O' || s.front() == u'o')) {
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::uint64_t bits = 0;
    for (char16_t c : s) {
        // 99 is above both radixes, so a character that is no digit fails the same test as an 8 in
        // an octal literal.
        unsigned digit = 99;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        if (digit >= radix) return std::nullopt;
        bits = bits * radix + digit;
        // Testing after each digit keeps bits from wrapping: before the next step it is at most
        // 0xFFFFFFFF, and that times 16 plus 15 fits easily in 64 bits.
        if (bits > 0xFFFFFFFFu) raise(err::Overflow);
    }
    return ParsedNumber{static_cast<double>(bits), true, bits};
}

// Returns nothing for text that is no number, so that callers choose the error; a number beyond
// the range of a double raises Overflow here.
std::optional<ParsedNumber> parseNumber(std::u16string_view text) {
    const std::u16string_view s = trimmed(text);
    if (s.empty()) return std::nullopt;
    if (s.front() == u'&') return parseRadixLiteral(s);
    std::string ascii;
    for (char16_t c : s) {
        // This filter also keeps out the words "inf" and "nan", which from_chars would accept.
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' ||
                             c == u'+' || c == u'-';
        if (!allowed) return std::nullopt;
        ascii += static_cast<char>(c);
    }
    // from_chars takes a leading minus but no plus, so the plus is stepped over.
    std::size_t start = ascii.front() == '+' ? 1 : 0;
    // Without this test "+-5" would be read as -5 once the plus is gone.
    if (start == 1 && ascii.size() > 1 && ascii[1] == '-') return std::nullopt;
    double value = 0;
    const char* first = ascii.data() + start;
    const char* last = ascii.data() + ascii.size();
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) raise(err::Overflow);
    // All characters must be used up: "1.5e" stops before the "e" and "1-2" before the minus, so
    // neither is a number.
    if (ec != std::errc() || end != last) return std::nullopt;
    return ParsedNumber{value, false, 0};
}

// Rounds half to even, as the platform's conversions to integers do.
template <class T>
T roundToInteger(double value) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so that NaN, for which both comparisons are false, raises as
    // well. The test follows the rounding: 32767.4 fits an Integer and 32767.5 does not.
    if (!(rounded >= std::numeric_limits<T>::min() && rounded <= std::numeric_limits<T>::max()))
        raise(err::Overflow);
    return static_cast<T>(rounded);
}

template <class T>
T integerFromText(const Text& text) {
    const auto number = parseNumber(text);
    if (!number) raise(err::TypeMismatch);
    if (number->radixLiteral) {
        // The largest bit pattern of T's width: 0xFFFF for an Integer, so "&H10000" overflows
        // there but is 65536 as a Long.
        constexpr std::uint64_t mask = std::numeric_limits<std::make_unsigned_t<T>>::max();
        if (number->bits > mask) raise(err::Overflow);
        // The pattern is reinterpreted, not range-checked as a signed value: "&HFFFF" becomes -1
        // as an Integer, where the decimal string "65535" raises Overflow.
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(number->bits));
    }
    return roundToInteger<T>(number->value);
}

template <class T>
T toInteger(const Variant& v) {
    // References are resolved before the visit, so the VariantRef case is there only because a
    // visitor must handle each alternative. Empty counts as 0, and a boolean gives its stored
    // number, so True is -1.
    return std::visit(
        Overloaded{
            [](std::monostate) -> T { return 0; },
            [](Integer i) -> T { return narrow<T>(i); },
            [](Long l) -> T { return narrow<T>(l); },
            [](double d) -> T { return roundToInteger<T>(d); },
            [](VariantBool b) -> T { return narrow<T>(b.value); },
            [](const Text& t) -> T { return integerFromText<T>(t); },
            [](const ObjectRef&) -> T { raise(err::TypeMismatch); },
            [](VariantRef) -> T { raise(err::TypeMismatch); },
        },
        static_cast<const VariantBase&>(dereferenced(v)));
}

// Only ASCII capitals in a are folded, so b must be given in lower case.
bool equalsIgnoringCase(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t c = a[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(b[i])) return false;
    }
    return true;
}

// Booleans count as numbers by their stored value. Empty and text give no number, even text that
// could be parsed as one.
std::optional<double> numericValue(const Variant& v) {
    const Variant& d = dereferenced(v);
    if (const auto* i = std::get_if<Integer>(&d)) return *i;
    if (const auto* l = std::get_if<Long>(&d)) return *l;
    if (const auto* x = std::get_if<double>(&d)) return *x;
    if (const auto* b = std::get_if<VariantBool>(&d)) return b->value;
    return std::nullopt;
}

// The text of a double as "%.15G" writes it: 15 significant digits, the
// fixed notation for exponents from -5 to 14 and the exponent form with at
// least two exponent digits outside them, trailing zeros dropped.
Text doubleToText(double d) {
    if (std::isnan(d)) return u"NAN";
    if (std::isinf(d)) return d < 0 ? u"-INF" : u"INF";
    if (d == 0) return u"0";  // never "-0"
    constexpr int kDigits = 15;
    char buffer[400];
    // The exponent of the value rounded to 15 digits decides the notation.
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific, kDigits - 1).ptr;
    // Rounding comes first because it can raise the exponent: 999999999999999.9 becomes
    // 1.00000000000000e+15 and so is written "1E+15".
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    // from_chars refuses a leading plus, so the start moves one further when the exponent has one.
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), scientific.data() + scientific.size(), exponent);
    std::string mantissa;
    std::string suffix;
    if (exponent < -4 || exponent >= kDigits) {
        mantissa.assign(scientific.substr(0, e));
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // One-digit exponents get a leading zero: 1E-05.
        suffix = std::string(exponent < 0 ? "E-" : "E+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    } else {
        // The number of decimals keeps 15 significant digits in all: 123.456 has exponent 2 and
        // gets 12 decimals, and 0.0001 has exponent -4 and gets 18.
        end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, kDigits - 1 - exponent).ptr;
        mantissa.assign(buffer, static_cast<std::size_t>(end - buffer));
    }
    // Zeros go only when there is a point. At exponent 14 there are no decimals, and the zeros of
    // 100000000000000 are part of the number.
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        // A whole number loses its point too: "100." becomes "100".
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return ascii(mantissa + suffix);
}

Variant coreChangeType(const Variant& value, CoercedType type);

class CoreCoercion final : public Coercion {
public:
    Variant changeType(const Variant& value, CoercedType type) const override { return coreChangeType(value, type); }
};

const CoreCoercion kCoreCoercion;
// Null stands for the built-in coercion, so none has to be registered before the first conversion.
std::atomic<const Coercion*> platformCoercion{nullptr};

const Coercion& coercion() {
    const Coercion* chosen = platformCoercion.load(std::memory_order_acquire);
    return chosen ? *chosen : kCoreCoercion;
}

// The value that the platform's rules convert: objects are not theirs to convert.
const Variant& plainValue(const Variant& v) {
    const Variant& d = dereferenced(v);
    // Refused before the coercion is asked, so a platform's own rules cannot turn an object into a
    // value.
    if (std::holds_alternative<ObjectRef>(d)) raise(err::TypeMismatch);
    return d;
}

}  // namespace

// Follows a chain of references to the first value that is not one, and raises Type mismatch at a
// null target. The result refers to the caller's data and is no copy, so it must not outlive it.
const Variant& dereferenced(const Variant& v) {
    const Variant* current = &v;
    while (const auto* ref = std::get_if<VariantRef>(current)) {
        if (!ref->target) raise(err::TypeMismatch);
        current = ref->target;
    }
    return *current;
}

bool sameValue(const Variant& a, const Variant& b) {
    const Variant& x = dereferenced(a);
    const Variant& y = dereferenced(b);
    const auto nx = numericValue(x);
    const auto ny = numericValue(y);
    // As soon as one side is a number, both must be: Integer 1 equals the double 1 and True equals
    // -1, but the text "1" does not equal 1, nor does empty equal 0.
    if (nx || ny) return nx && ny && *nx == *ny;
    // Neither side is a number here, so both the kind and the contents must match.
    return static_cast<const VariantBase&>(x) == static_cast<const VariantBase&>(y);
}

namespace {

double coreToDouble(const Variant& v) {
    const Variant& d = dereferenced(v);
    if (const auto* t = std::get_if<Text>(&d)) {
        const auto number = parseNumber(*t);
        if (!number) raise(err::TypeMismatch);
        // A radix literal keeps its unsigned value here: "&HFFFF" is 65535 as a double, though -1
        // as an Integer.
        return number->value;
    }
    if (std::holds_alternative<std::monostate>(d)) return 0;
    if (const auto n = numericValue(d)) return *n;
    raise(err::TypeMismatch);
}

VBool coreToBool(const Variant& v) {
    const Variant& d = dereferenced(v);
    // A boolean keeps whatever 16-bit value it holds, so a stored 5 stays 5, while the Integer 5
    // becomes -1 further down.
    if (const auto* b = std::get_if<VariantBool>(&d)) return b->value;
    if (const auto* t = std::get_if<Text>(&d)) {
        const std::u16string_view s = trimmed(*t);
        // The words are tried before parseNumber, which would reject their letters. Blanks around
        // them and the case of the letters do not matter.
        if (equalsIgnoringCase(s, "true")) return VTrue;
        if (equalsIgnoringCase(s, "false")) return VFalse;
        const auto number = parseNumber(s);
        if (!number) raise(err::TypeMismatch);
        return toVBool(number->value != 0);
    }
    if (std::holds_alternative<std::monostate>(d)) return VFalse;
    if (const auto n = numericValue(d)) return toVBool(*n != 0);
    raise(err::TypeMismatch);
}

// Booleans are written as their number, so True gives "-1", and empty gives empty text. Objects
// raise Type mismatch.
Text coreToText(const Variant& v) {
    return std::visit(
        Overloaded{
            [](std::monostate) { return Text(); },
            [](Integer i) { return ascii(std::to_string(i)); },
            [](Long l) { return ascii(std::to_string(l)); },
            [](double d) { return doubleToText(d); },
            [](VariantBool b) { return ascii(std::to_string(b.value)); },
            [](const Text& t) { return t; },
            [](const ObjectRef&) -> Text { raise(err::TypeMismatch); },
            [](VariantRef) -> Text { raise(err::TypeMismatch); },
        },
        static_cast<const VariantBase&>(dereferenced(v)));
}

// Each case must yield the alternative that the public function for that type takes out with
// std::get.
Variant coreChangeType(const Variant& value, CoercedType type) {
    switch (type) {
        case CoercedType::Int16: return toInteger<Integer>(value);
        case CoercedType::Int32: return toInteger<Long>(value);
        case CoercedType::Double: return coreToDouble(value);
        // The wrapper is needed because VBool and Integer are the same C++ type: without it the
        // result would be stored as an Integer.
        case CoercedType::Boolean: return VariantBool{coreToBool(value)};
        case CoercedType::String: return coreToText(value);
    }
    // Reached only by a value that is none of the enumerators.
    raise(err::TypeMismatch);
}

}  // namespace

const Coercion& coreCoercion() { return kCoreCoercion; }

// The object is not owned and must live as long as conversions may use it. Null brings back the
// built-in rules.
void useCoercion(const Coercion* chosen) { platformCoercion.store(chosen, std::memory_order_release); }

Integer variantToInteger(const Variant& v) {
    // If the chosen coercion returns another alternative than the one asked for, std::get throws
    // std::bad_variant_access, which is not a RuntimeError. The conversions below share this rule.
    return std::get<Integer>(coercion().changeType(plainValue(v), CoercedType::Int16));
}
Long variantToLong(const Variant& v) {
    return std::get<Long>(coercion().changeType(plainValue(v), CoercedType::Int32));
}
double variantToDouble(const Variant& v) {
    return std::get<double>(coercion().changeType(plainValue(v), CoercedType::Double));
}
VBool variantToBool(const Variant& v) {
    return std::get<VariantBool>(coercion().changeType(plainValue(v), CoercedType::Boolean)).value;
}
Text variantToText(const Variant& v) {
    return std::get<Text>(coercion().changeType(plainValue(v), CoercedType::String));
}

PictureRef variantToPicture(const Variant& v) {
    const auto* object = std::get_if<ObjectRef>(&dereferenced(v));
    // Nothing passes this test and yields its null picture, so callers must be ready for a null
    // reference.
    if (!object || object->kind == ObjectRef::Kind::Other) raise(err::TypeMismatch);
    return object->picture;
}

}  // namespace tavrix
