// A program that ships the component beside it and names it in its
// application manifest: it creates the control without any registration.
// Exits with 0 when the control was created by CLSID and by program
// identifier and answers through IDispatch.
#include <objbase.h>
#include <oleauto.h>

#include <cstdio>

#include "windows/component/component_identity.h"

namespace {

int check(IDispatch* control, const char* how) {
    wchar_t name[] = L"Trim";
    LPOLESTR names[] = {name};
    DISPID id = DISPID_UNKNOWN;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT trim;
    VariantInit(&trim);
    if (FAILED(control->GetIDsOfNames(IID_NULL, names, 1, 0, &id)) ||
        FAILED(control->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &trim, nullptr, nullptr)) ||
        trim.vt != VT_BOOL || trim.boolVal != VARIANT_TRUE) {
        std::printf("the control created by %s does not answer\n", how);
        return 1;
    }
    return 0;
}

}  // namespace

int main() {
    CoInitialize(nullptr);
    int failures = 0;
    IDispatch* control = nullptr;
    HRESULT hr = CoCreateInstance(tavrix::windows_platform::component::identity().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&control));
    if (FAILED(hr)) {
        std::printf("CoCreateInstance by CLSID failed: 0x%08lx\n", static_cast<unsigned long>(hr));
        ++failures;
    } else {
        failures += check(control, "CLSID");
        control->Release();
    }
    // The activation context may answer with a CLSID of its own for the
    // program identifier; creating by it is what counts.
    CLSID byName{};
    hr = CLSIDFromProgID(tavrix::windows_platform::component::kProgId, &byName);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(byName, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control));
    if (FAILED(hr)) {
        std::printf("creating by program identifier failed: 0x%08lx\n", static_cast<unsigned long>(hr));
        ++failures;
    } else {
        failures += check(control, "program identifier");
        control->Release();
    }
    CoUninitialize();
    if (failures == 0) std::printf("created without registration\n");
    return failures;
}
