/*
 * Carries values from the core's types to automation's and strings both ways: variantOf follows a
 * reference to its target and fills a self-clearing VARIANT, with bstrOf and toPictureDisp
 * supplying what it must own.
 */
#include "windows/ole_variants.h"

#include <oleauto.h>

#include "base/runtime_error.h"
#include "windows/ole_picture.h"

namespace tavrix::windows_platform {

// The length is the BSTR's own, so an embedded null character does not end the text.
Text textOf(BSTR b) { return b ? Text(reinterpret_cast<const char16_t*>(b), SysStringLen(b)) : Text(); }

Bstr bstrOf(const Text& text) {
    Bstr b = Bstr::adopt(
        SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size())));
    if (!b.get()) raise(err::OutOfMemory);
    return b;
}

OwnedVariant variantOf(const Variant& value) {
    OwnedVariant made;
    VARIANT* out = made.get();
    const Variant& v = dereferenced(value);
    if (std::holds_alternative<Integer>(v)) {
        out->vt = VT_I2;
        out->iVal = std::get<Integer>(v);
    } else if (std::holds_alternative<Long>(v)) {
        out->vt = VT_I4;
        out->lVal = std::get<Long>(v);
    } else if (std::holds_alternative<double>(v)) {
        out->vt = VT_R8;
        out->dblVal = std::get<double>(v);
    } else if (std::holds_alternative<VariantBool>(v)) {
        out->vt = VT_BOOL;
        out->boolVal = std::get<VariantBool>(v).value;
    } else if (std::holds_alternative<Text>(v)) {
        // The type is set last: bstrOf can raise, and clearing a half-filled VT_BSTR would free a
        // pointer never written.
        out->bstrVal = bstrOf(std::get<Text>(v)).detach();
        out->vt = VT_BSTR;
    } else if (std::holds_alternative<ObjectRef>(v)) {
        out->pdispVal = toPictureDisp(std::get<ObjectRef>(v).picture).detach();
        out->vt = VT_DISPATCH;
    }
    // Without a matching branch the VARIANT is still VT_EMPTY.
    return made;
}

}  // namespace tavrix::windows_platform
