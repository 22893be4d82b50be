#include "windows/component/dispatch_client.h"

#include <oleauto.h>

#include <vector>

#include "windows/ansi_text.h"
#include "windows/component/variant_conversion.h"

namespace tavrix::windows_platform::component {

std::optional<DispId> DispatchClient::idOfName(std::u16string_view name) {
    std::wstring text = toWide(name);
    LPOLESTR names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(target_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
    return id;
}

DispatchResult DispatchClient::invoke(DispId id, unsigned flags, std::span<Variant> args) {
    const std::size_t count = args.size();
    // The plain VARIANTs that by-reference arguments point at, and the
    // arguments in DISPPARAMS order, last first. A by-reference VARIANT owns
    // nothing, so that clearing one leaves its target alone.
    std::vector<OwnedVariant> values(count);
    std::vector<OwnedVariant> params(count);
    for (std::size_t i = 0; i < count; ++i) {
        VARIANTARG& param = *params[count - 1 - i].get();
        if (const auto* ref = std::get_if<VariantRef>(&args[i]); ref && ref->target) {
            VARIANT& value = *values[i].get();
            toVariant(*ref->target, &value);
            // Points at the value inside the VARIANT, as a typed reference.
            param.vt = static_cast<VARTYPE>(VT_BYREF | value.vt);
            param.byref = &value.iVal;
            if (value.vt == VT_EMPTY) {
                param.vt = VT_BYREF | VT_VARIANT;
                param.pvarVal = &value;
            }
        } else {
            toVariant(args[i], &param);
        }
    }
    DISPPARAMS dispParams{variantsOf(params.data()), nullptr, static_cast<UINT>(count), 0};
    OwnedVariant result;
    OwnedExcepInfo excepInfo;
    UINT argError = 0;
    const HRESULT hr = target_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, static_cast<WORD>(flags), &dispParams,
                                       result.get(), excepInfo.get(), &argError);
    for (std::size_t i = 0; i < count; ++i)
        if (const auto* ref = std::get_if<VariantRef>(&args[i]); ref && ref->target)
            *ref->target = fromVariant(*values[i].get());
    if (FAILED(hr)) return DispatchResult::failure(DispatchStatus::Exception, RuntimeError(err::InvalidProcedureCall));
    DispatchResult out{DispatchStatus::Ok, {}, {}};
    try {
        out.value = fromVariant(*result.get());
    } catch (const RuntimeError&) {
        // A result of a type the control does not take is not looked at.
    }
    return out;
}

}  // namespace tavrix::windows_platform::component
