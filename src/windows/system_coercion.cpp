/*
 * Converts a core value through two temporary VARIANTs: variantOf makes the input,
 * VariantChangeTypeEx fills the output with the type vartypeOf picks, and changeType reads it back
 * into a core value.
 */
#include "windows/system_coercion.h"

#include <windows.h>
#include <oleauto.h>

#include "base/runtime_error.h"
#include "windows/com_errors.h"
#include "windows/ole_variants.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

namespace {

// Fixed, so that "1.5" converts to the Double 1.5 even on a system set to decimal commas.
constexpr LCID kLibraryLocale = 0x0409;

VARTYPE vartypeOf(CoercedType type) {
    switch (type) {
        case CoercedType::Int16: return VT_I2;
        case CoercedType::Int32: return VT_I4;
        case CoercedType::Double: return VT_R8;
        case CoercedType::Boolean: return VT_BOOL;
        case CoercedType::String: return VT_BSTR;
    }
    raise(err::TypeMismatch);
}

}  // namespace

Variant SystemCoercion::changeType(const Variant& value, CoercedType type) const {
    // Only numbers, booleans, texts and empty come here; an object never does.
    if (std::holds_alternative<ObjectRef>(value) || std::holds_alternative<VariantRef>(value))
        raise(err::TypeMismatch);
    OwnedVariant in = variantOf(value);
    OwnedVariant out;
    // A Double of 40000 asked for as Int16 fails here with DISP_E_OVERFLOW, since VT_I2 ends at
    // 32767.
    const HRESULT hr = VariantChangeTypeEx(out.get(), in.get(), kLibraryLocale, 0, vartypeOf(type));
    if (FAILED(hr)) raise(errorNumberOfHresult(hr));
    // Each case must read the field of the type vartypeOf gave for it, as the VARIANT's members
    // share storage.
    switch (type) {
        case CoercedType::Int16: return Integer{V_I2(out.get())};
        case CoercedType::Int32: return Long{V_I4(out.get())};
        case CoercedType::Double: return V_R8(out.get());
        case CoercedType::Boolean: return VariantBool{V_BOOL(out.get())};
        case CoercedType::String: return textOf(V_BSTR(out.get()));
    }
    raise(err::TypeMismatch);
}

const SystemCoercion& systemCoercion() {
    static const SystemCoercion coercion;
    return coercion;
}

}  // namespace tavrix::windows_platform
