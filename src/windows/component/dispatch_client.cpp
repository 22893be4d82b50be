#include "windows/component/dispatch_client.h"

#include <oleauto.h>

#include <vector>

#include "windows/component/variant_conversion.h"

namespace tavrix::component {

std::optional<DispId> DispatchClient::idOfName(std::u16string_view name) {
    std::wstring text(name.begin(), name.end());
    LPOLESTR names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(target_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
    return id;
}

DispatchResult DispatchClient::invoke(DispId id, unsigned flags, std::span<Variant> args) {
    const std::size_t count = args.size();
    // The plain VARIANTs that by-reference arguments point at, and the
    // arguments in DISPPARAMS order, last first.
    std::vector<VARIANT> values(count);
    std::vector<VARIANTARG> params(count);
    for (std::size_t i = 0; i < count; ++i) {
        VariantInit(&values[i]);
        VariantInit(&params[i]);
    }
    struct Cleanup {
        std::vector<VARIANT>& values;
        std::vector<VARIANTARG>& params;
        ~Cleanup() {
            for (VARIANT& v : values) VariantClear(&v);
            for (VARIANTARG& p : params)
                if (!(p.vt & VT_BYREF)) VariantClear(&p);
        }
    } cleanup{values, params};

    for (std::size_t i = 0; i < count; ++i) {
        VARIANTARG& param = params[count - 1 - i];
        if (const auto* ref = std::get_if<VariantRef>(&args[i]); ref && ref->target) {
            toVariant(*ref->target, &values[i]);
            // Points at the value inside the VARIANT, as a typed reference.
            param.vt = static_cast<VARTYPE>(VT_BYREF | values[i].vt);
            param.byref = &values[i].iVal;
            if (values[i].vt == VT_EMPTY) {
                param.vt = VT_BYREF | VT_VARIANT;
                param.pvarVal = &values[i];
            }
        } else {
            toVariant(args[i], &param);
        }
    }
    DISPPARAMS dispParams{params.data(), nullptr, static_cast<UINT>(count), 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excepInfo{};
    UINT argError = 0;
    const HRESULT hr = target_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, static_cast<WORD>(flags), &dispParams,
                                       &result, &excepInfo, &argError);
    SysFreeString(excepInfo.bstrSource);
    SysFreeString(excepInfo.bstrDescription);
    SysFreeString(excepInfo.bstrHelpFile);

    for (std::size_t i = 0; i < count; ++i)
        if (const auto* ref = std::get_if<VariantRef>(&args[i]); ref && ref->target)
            *ref->target = fromVariant(values[i]);
    if (FAILED(hr)) {
        VariantClear(&result);
        return DispatchResult::failure(DispatchStatus::Exception, RuntimeError(err::InvalidProcedureCall));
    }
    DispatchResult out{DispatchStatus::Ok, {}, {}};
    try {
        out.value = fromVariant(result);
    } catch (const RuntimeError&) {
        // A result of a type the control does not take is not looked at.
    }
    VariantClear(&result);
    return out;
}

}  // namespace tavrix::component
