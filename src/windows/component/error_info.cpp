/*
 * Turns failures into what a COM caller can read: an HRESULT, the thread's error object and, for
 * Invoke, an EXCEPINFO. The EXCEPINFO form of reportError builds on the plain one, and comFailure
 * picks the outcome by kind of failure. Nothing here throws; when memory for a text runs out, the
 * number still gets through.
 */
#include "windows/component/error_info.h"

#include <oleauto.h>

#include <string>

#include "windows/ansi_text.h"
#include "windows/component/component_identity.h"
#include "windows/owned.h"

namespace tavrix::windows_platform::component {

namespace {

// The standard texts are ASCII.
Bstr bstrOfText(const std::string& text) {
    const std::wstring wide = toWide(text);
    return Bstr::adopt(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
}

}  // namespace

// Only the low 16 bits of the number survive: 5 gives 0x800A0005, and 70000 (0x11170) gives
// 0x800A1170.
HRESULT hresultOf(int errorNumber) noexcept {
    return static_cast<HRESULT>(0x800A0000u | (static_cast<unsigned>(errorNumber) & 0xFFFFu));
}

HRESULT reportError(const RuntimeError& error) noexcept {
    try {
        ComRef<ICreateErrorInfo> create;
        if (SUCCEEDED(CreateErrorInfo(create.put())) && create) {
            create->SetGUID(identity().dualInterface);
            create->SetSource(const_cast<LPOLESTR>(kProgId));
            const Bstr description = bstrOfText(error.description());
            create->SetDescription(description.get());
            // Published last, once the fields are filled in.
            if (ComRef<IErrorInfo> info = create.query<IErrorInfo>(IID_IErrorInfo)) SetErrorInfo(0, info.get());
        }
    } catch (...) {
        // No memory for the text: the number alone tells the caller.
        clearError();
    }
    return hresultOf(error.number());
}

void reportError(const RuntimeError& error, EXCEPINFO* excepInfo) noexcept {
    const HRESULT hr = reportError(error);
    if (!excepInfo) return;
    *excepInfo = EXCEPINFO{};
    excepInfo->scode = hr;
    try {
        // Both strings exist before either is detached, so an exception frees what was made and
        // leaves excepInfo with its scode alone. Afterwards they belong to the caller.
        Bstr source = Bstr::adopt(SysAllocString(kProgId));
        Bstr description = bstrOfText(error.description());
        excepInfo->bstrSource = source.detach();
        excepInfo->bstrDescription = description.detach();
    } catch (...) {
    }
}

void clearError() noexcept { SetErrorInfo(0, nullptr); }

HRESULT comFailure(const Failure& failure) noexcept {
    switch (failure.kind) {
        // failure.error must be set for this kind, as it is dereferenced unchecked.
        case Failure::Runtime: return reportError(*failure.error);
        case Failure::OutOfMemory: clearError(); return E_OUTOFMEMORY;
        case Failure::Unexpected: break;
    }
    clearError();
    return E_UNEXPECTED;
}

}  // namespace tavrix::windows_platform::component
