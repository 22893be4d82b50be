/*
 * Converts between Automation VARIANTs and the core's Variant, and carries one call's arguments
 * both ways. The CallArguments constructor reads DISPPARAMS through fromVariant, or through
 * textOfDate for a date meant as a string. The member then works on args(), where a by-reference
 * argument points into values_. Calling writeBack afterwards compares those variables with the
 * caller's and stores the differences, so the caller's DISPPARAMS must live until then.
 */
#include "windows/component/variant_conversion.h"

#include <oleauto.h>

#include <limits>
#include <optional>
#include <utility>

#include "windows/ole_picture.h"

namespace tavrix::windows_platform::component {

namespace {

// Picks the narrowest type that holds the value. 3000000000 in a VT_UI4 is past a 32-bit Long and
// becomes a double; a VT_I8 beyond 2^53 may lose its last digits there.
Variant number(long long value) {
    if (value >= std::numeric_limits<Integer>::min() && value <= std::numeric_limits<Integer>::max())
        return static_cast<Integer>(value);
    if (value >= std::numeric_limits<Long>::min() && value <= std::numeric_limits<Long>::max())
        return static_cast<Long>(value);
    return static_cast<double>(value);
}

// The system does the scaling: a currency of 12.5, stored as the integer 125000, comes out as
// 12.5. A failed conversion raises Overflow, not the type mismatch of unsupported types.
Variant asDouble(const VARIANT& v) {
    OwnedVariant d;
    if (FAILED(VariantChangeType(d.get(), const_cast<VARIANT*>(&v), 0, VT_R8))) raise(err::Overflow);
    return d->dblVal;
}

Variant objectOf(IUnknown* object) {
    if (!object) return ObjectRef::nothing();
    // Only a picture keeps its reference; any other object is reduced to a marker without its
    // pointer.
    if (PictureRef picture = pictureOfObject(object)) return ObjectRef::of(std::move(picture));
    return ObjectRef::other();
}

}  // namespace

void replaceString(BSTR& callers, Bstr fresh) noexcept {
    // The exchange fills the caller's slot first; old then owns the former string and frees it on
    // return.
    const Bstr old = Bstr::adopt(std::exchange(callers, fresh.detach()));
}

Variant fromVariant(const VARIANT& v) {
    if (v.vt == (VT_BYREF | VT_VARIANT)) {
        // One step to the caller's variable, which holds a value: a reference
        // to a reference is no automation value, and a chain of them could
        // run in a circle.
        if (!v.pvarVal) return Variant();
        if (v.pvarVal->vt == (VT_BYREF | VT_VARIANT)) raise(err::TypeMismatch);
        // Recurses once at most, since a nested variant reference was refused above. The inner
        // value may still be a typed reference such as VT_BYREF | VT_I4, handled below.
        return fromVariant(*v.pvarVal);
    }
    // Declared outside the branch because value may point into it until the switch has finished.
    OwnedVariant plain;
    const VARIANT* value = &v;
    if (v.vt & VT_BYREF) {
        // A by-reference argument of a plain type: read through the pointer,
        // which has to be there.
        if (!v.byref || (v.vt & (VT_ARRAY | VT_VECTOR))) raise(err::TypeMismatch);
        if (FAILED(VariantCopyInd(plain.get(), const_cast<VARIANT*>(&v)))) raise(err::TypeMismatch);
        value = plain.get();
    }

    // No reference flag is left here. A by-value array matches no case because its VT_ARRAY bit
    // stays set, so it raises like VT_NULL or VT_ERROR.
    switch (value->vt) {
        case VT_EMPTY: return {};
        case VT_I2: return Integer{value->iVal};
        case VT_I4: return Long{value->lVal};
        case VT_UI1: return Integer{value->bVal};
        case VT_I1: return Integer{value->cVal};
        case VT_UI2: return number(value->uiVal);
        case VT_UI4: return number(value->ulVal);
        case VT_INT: return number(value->intVal);
        case VT_UINT: return number(value->uintVal);
        case VT_I8: return number(value->llVal);
        case VT_R8: return value->dblVal;
        case VT_R4:
        case VT_CY:
        case VT_DATE:
        case VT_DECIMAL:
        case VT_UI8: return asDouble(*value);
        case VT_BOOL: return VariantBool{value->boolVal};
        case VT_BSTR: return textOf(value->bstrVal);
        case VT_DISPATCH: return objectOf(value->pdispVal);
        case VT_UNKNOWN: return objectOf(value->punkVal);
        default: raise(err::TypeMismatch);
    }
}

void toVariant(const Variant& value, VARIANT* out) {
    OwnedVariant made = variantOf(value);
    VariantClear(out);
    made.moveTo(out);
}

namespace {

// The text of a date argument (plain, typed by reference, or a variant by
// reference that holds one); nullopt for any other value.
std::optional<Text> textOfDate(const VARIANT& arg) {
    const VARIANT& value = arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal ? *arg.pvarVal : arg;
    if (value.vt != VT_DATE && !(value.vt == (VT_BYREF | VT_DATE) && value.pdate)) return std::nullopt;
    OwnedVariant text;
    if (FAILED(VariantChangeType(text.get(), const_cast<VARIANT*>(&value), 0, VT_BSTR))) raise(err::TypeMismatch);
    return textOf(text->bstrVal);
}

}  // namespace

CallArguments::CallArguments(const DISPPARAMS& params, unsigned& failedIndex, std::span<const Parameter> declared) {
    const std::size_t count = params.cArgs;
    // Sized once and never grown: args_ holds pointers into values_, which a reallocation would
    // leave dangling.
    values_.resize(count);
    args_.resize(count);
    callers_.assign(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        // With three arguments, i = 0 reads rgvarg[2], the first declared one.
        const std::size_t index = count - 1 - i;
        VARIANTARG& arg = params.rgvarg[index];
        // Set before converting, so that it already names the culprit if the conversion raises.
        failedIndex = static_cast<unsigned>(index);
        // Arguments beyond the declared list, or all of them when it is empty, convert by their
        // own type alone.
        const bool textWanted = i < declared.size() && declared[i].type == ValueType::String;
        const std::optional<Text> date = textWanted ? textOfDate(arg) : std::nullopt;
        Variant value = date ? Variant(*date) : fromVariant(arg);
        if (arg.vt & VT_BYREF) {
            values_[i] = std::move(value);
            args_[i] = VariantRef{&values_[i]};
            callers_[i] = &arg;
        } else {
            args_[i] = std::move(value);
        }
    }
}

void CallArguments::writeBack() {
    for (std::size_t i = 0; i < callers_.size(); ++i) {
        VARIANTARG* caller = callers_[i];
        // The pointer members of a VARIANT share storage with byref, so this one null test covers
        // every case below.
        if (!caller || !caller->byref || sameValue(values_[i], fromVariant(*caller))) continue;
        const Variant& value = values_[i];
        switch (caller->vt & ~VT_BYREF) {
            case VT_VARIANT: toVariant(value, caller->pvarVal); break;
            case VT_BSTR: replaceString(*caller->pbstrVal, bstrOf(variantToText(value))); break;
            case VT_I2: *caller->piVal = variantToInteger(value); break;
            case VT_I4: *caller->plVal = variantToLong(value); break;
            case VT_BOOL: *caller->pboolVal = variantToBool(value); break;
            case VT_R8: *caller->pdblVal = variantToDouble(value); break;
            default: break;  // the members change only strings and integers
        }
    }
}

}  // namespace tavrix::windows_platform::component
