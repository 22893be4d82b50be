#include "windows/system_coercion.h"

#include <windows.h>
#include <oleauto.h>

#include "base/runtime_error.h"
#include "windows/com_errors.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

namespace {

constexpr LCID kLibraryLocale = 0x0409;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

void fill(VARIANT& out, const Variant& value) {
    std::visit(Overloaded{
                   [&](std::monostate) { V_VT(&out) = VT_EMPTY; },
                   [&](Integer i) { V_VT(&out) = VT_I2, V_I2(&out) = i; },
                   [&](Long l) { V_VT(&out) = VT_I4, V_I4(&out) = l; },
                   [&](double d) { V_VT(&out) = VT_R8, V_R8(&out) = d; },
                   [&](VariantBool b) { V_VT(&out) = VT_BOOL, V_BOOL(&out) = b.value; },
                   [&](const Text& t) {
                       Bstr text = Bstr::adopt(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(t.data()),
                                                                 static_cast<UINT>(t.size())));
                       if (!text.get() && !t.empty()) raise(err::OutOfMemory);
                       V_VT(&out) = VT_BSTR, V_BSTR(&out) = text.detach();
                   },
                   [&](const ObjectRef&) { raise(err::TypeMismatch); },
                   [&](VariantRef) { raise(err::TypeMismatch); },
               },
               static_cast<const VariantBase&>(value));
}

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
    OwnedVariant in;
    OwnedVariant out;
    fill(*in.get(), value);
    const HRESULT hr = VariantChangeTypeEx(out.get(), in.get(), kLibraryLocale, 0, vartypeOf(type));
    if (FAILED(hr)) raise(errorNumberOfHresult(hr));
    switch (type) {
        case CoercedType::Int16: return Integer{V_I2(out.get())};
        case CoercedType::Int32: return Long{V_I4(out.get())};
        case CoercedType::Double: return V_R8(out.get());
        case CoercedType::Boolean: return VariantBool{V_BOOL(out.get())};
        case CoercedType::String: {
            const BSTR text = V_BSTR(out.get());
            return text ? Text(reinterpret_cast<const char16_t*>(text), SysStringLen(text)) : Text();
        }
    }
    raise(err::TypeMismatch);
}

const SystemCoercion& systemCoercion() {
    static const SystemCoercion coercion;
    return coercion;
}

}  // namespace tavrix::windows_platform
