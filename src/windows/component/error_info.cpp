#include "windows/component/error_info.h"

#include <oleauto.h>

#include "windows/com_ref.h"
#include "windows/component/component_identity.h"

namespace tavrix::component {

using windows_platform::ComRef;

namespace {

std::wstring wide(const std::string& text) {
    // The standard texts are ASCII.
    return std::wstring(text.begin(), text.end());
}

}  // namespace

HRESULT hresultOf(int errorNumber) {
    return static_cast<HRESULT>(0x800A0000u | (static_cast<unsigned>(errorNumber) & 0xFFFFu));
}

HRESULT reportError(const RuntimeError& error) {
    ComRef<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.put())) && create) {
        create->SetGUID(identity().dualInterface);
        create->SetSource(const_cast<LPOLESTR>(kProgId));
        const std::wstring description = wide(error.description());
        create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        if (ComRef<IErrorInfo> info = create.query<IErrorInfo>(IID_IErrorInfo)) SetErrorInfo(0, info.get());
    }
    return hresultOf(error.number());
}

void reportError(const RuntimeError& error, EXCEPINFO* excepInfo) {
    const HRESULT hr = reportError(error);
    if (!excepInfo) return;
    *excepInfo = EXCEPINFO{};
    excepInfo->wCode = 0;
    excepInfo->scode = hr;
    excepInfo->bstrSource = SysAllocString(kProgId);
    excepInfo->bstrDescription = SysAllocString(wide(error.description()).c_str());
}

void clearError() { SetErrorInfo(0, nullptr); }

}  // namespace tavrix::component
