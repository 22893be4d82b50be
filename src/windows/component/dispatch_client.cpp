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

namespace {

// The variable a by-reference argument refers to, or null for a value.
Variant* referenceTarget(Variant& arg) {
    const auto* ref = std::get_if<VariantRef>(&arg);
    return ref ? ref->target : nullptr;
}

// Points param at the value inside value, as a typed reference; an empty
// value as a reference to the VARIANT itself.
void referTo(VARIANT& value, VARIANTARG& param) {
    param.vt = static_cast<VARTYPE>(VT_BYREF | value.vt);
    param.byref = &value.iVal;
    if (value.vt == VT_EMPTY) {
        param.vt = VT_BYREF | VT_VARIANT;
        param.pvarVal = &value;
    }
}

// The arguments in DISPPARAMS order, last first, and the plain VARIANTs that
// by-reference arguments point at. A by-reference VARIANT owns nothing, so
// that clearing one leaves its target alone.
struct PackedArguments {
    std::vector<OwnedVariant> values;
    std::vector<OwnedVariant> params;
};

PackedArguments pack(std::span<Variant> args) {
    const std::size_t count = args.size();
    PackedArguments packed{std::vector<OwnedVariant>(count), std::vector<OwnedVariant>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        VARIANTARG& param = *packed.params[count - 1 - i].get();
        if (const Variant* target = referenceTarget(args[i])) {
            VARIANT& value = *packed.values[i].get();
            toVariant(*target, &value);
            referTo(value, param);
        } else {
            toVariant(args[i], &param);
        }
    }
    return packed;
}

// What the sink left in the by-reference arguments, back into their variables.
void writeBack(std::span<Variant> args, const PackedArguments& packed) {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (Variant* target = referenceTarget(args[i])) *target = fromVariant(*packed.values[i].get());
}

DispatchResult resultOf(HRESULT hr, const VARIANT& result) {
    if (FAILED(hr)) return DispatchResult::failure(DispatchStatus::Exception, RuntimeError(err::InvalidProcedureCall));
    DispatchResult out{DispatchStatus::Ok, {}, {}};
    try {
        out.value = fromVariant(result);
    } catch (const RuntimeError&) {
        // A result of a type the control does not take is not looked at.
    }
    return out;
}

}  // namespace

DispatchResult DispatchClient::invoke(DispId id, unsigned flags, std::span<Variant> args) {
    PackedArguments packed = pack(args);
    DISPPARAMS dispParams{variantsOf(packed.params.data()), nullptr, static_cast<UINT>(args.size()), 0};
    OwnedVariant result;
    OwnedExcepInfo excepInfo;
    UINT argError = 0;
    const HRESULT hr = target_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, static_cast<WORD>(flags), &dispParams,
                                       result.get(), excepInfo.get(), &argError);
    writeBack(args, packed);
    return resultOf(hr, *result.get());
}

}  // namespace tavrix::windows_platform::component
