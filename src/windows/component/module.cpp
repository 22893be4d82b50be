// The component's entry points for class creation and unloading.
#include "windows/component/module.h"

#include <new>

#include "windows/component/class_factory.h"
#include "windows/component/component_identity.h"

namespace tavrix::component {

namespace {
HMODULE g_module = nullptr;
LONG g_references = 0;
}  // namespace

HMODULE moduleHandle() { return g_module; }

std::wstring modulePath() {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the buffer's full size when the path is cut off, so a result
    // equal to the size means another try with twice the room: 260 characters, then 520, then
    // 1040. A failed call returns 0 and so ends the loop with an empty string.
    for (;;) {
        const DWORD length = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void addModuleReference() { InterlockedIncrement(&g_references); }
void releaseModuleReference() { InterlockedDecrement(&g_references); }
long moduleReferences() { return g_references; }

}  // namespace tavrix::component

using namespace tavrix::component;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // The handle is kept at attach because modulePath passes it on; a null handle would name
        // the process's executable instead.
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, identity().clsid)) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ClassFactory();
    if (!factory) return E_OUTOFMEMORY;
    // QueryInterface takes the caller's reference and the Release below gives up the one from
    // creation, so a refused interface leaves no factory behind.
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return moduleReferences() == 0 ? S_OK : S_FALSE; }
