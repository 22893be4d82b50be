// Self-registration: the class as a control with its program identifier,
// toolbox picture and type library, machine-wide or for the user alone.
#include "windows/component/registration.h"

#include <oleauto.h>
#include <olectl.h>

#include "control/design_look.h"
#include "windows/component/com_ref.h"
#include "windows/component/component_identity.h"
#include "windows/component/module.h"
#include "windows/component/tavrix_object.h"

namespace tavrix::component {

namespace {

class RegKey {
public:
    RegKey() = default;
    ~RegKey() {
        if (key_) RegCloseKey(key_);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY* put() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

LSTATUS openClassesRoot(Scope scope, RegKey& root) {
    return RegCreateKeyExW(scope == Scope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, L"Software\\Classes",
                           0, nullptr, 0, KEY_ALL_ACCESS, nullptr, root.put(), nullptr);
}

HRESULT writeValue(HKEY root, const RegistryValue& v) {
    RegKey key;
    LSTATUS status = RegCreateKeyExW(root, v.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr);
    if (status == ERROR_SUCCESS)
        status = RegSetValueExW(key.get(), v.name.empty() ? nullptr : v.name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(v.data.c_str()),
                                static_cast<DWORD>((v.data.size() + 1) * sizeof(wchar_t)));
    return HRESULT_FROM_WIN32(status);
}

// The type library's registration writes through HKEY_CLASSES_ROOT; for the
// user alone, that root stands for the user's classes while it runs.
class ClassesRootOverride {
public:
    ClassesRootOverride(Scope scope, HKEY userRoot) : active_(scope == Scope::User) {
        if (active_) RegOverridePredefKey(HKEY_CLASSES_ROOT, userRoot);
    }
    ~ClassesRootOverride() {
        if (active_) RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    }
    ClassesRootOverride(const ClassesRootOverride&) = delete;
    ClassesRootOverride& operator=(const ClassesRootOverride&) = delete;

private:
    bool active_;
};

constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

HRESULT registerTypeLibrary(Scope scope, HKEY root, const std::wstring& path) {
    ComRef<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
    if (FAILED(hr)) return hr;
    std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    ClassesRootOverride override(scope, root);
    return RegisterTypeLib(library.get(), const_cast<LPOLESTR>(path.c_str()), folder.data());
}

HRESULT unregisterTypeLibrary(Scope scope, HKEY root) {
    const Identity& ids = identity();
    ClassesRootOverride override(scope, root);
    const HRESULT hr = UnRegisterTypeLib(ids.libid, ids.libraryMajor, ids.libraryMinor, ids.lcid, kSysKind);
    // A library that is not registered is no failure of unregistering.
    return hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED ? S_OK : hr;
}

}  // namespace

std::vector<RegistryValue> classRegistration(const std::wstring& path) {
    const Identity& ids = identity();
    const std::wstring clsidKey = L"CLSID\\" + braced(ids.clsid);
    const std::wstring version = std::to_wstring(ids.libraryMajor) + L"." + std::to_wstring(ids.libraryMinor);
    return {
        {kProgId, L"", kProgId},
        {std::wstring(kProgId) + L"\\CLSID", L"", braced(ids.clsid)},
        {clsidKey, L"", kProgId},
        {clsidKey + L"\\InprocServer32", L"", path},
        {clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {clsidKey + L"\\ProgID", L"", kProgId},
        {clsidKey + L"\\VersionIndependentProgID", L"", kProgId},
        {clsidKey + L"\\Control", L"", L""},
        {clsidKey + L"\\ToolboxBitmap32", L"", path + L", " + std::to_wstring(kToolboxBitmapResource)},
        {clsidKey + L"\\TypeLib", L"", braced(ids.libid)},
        {clsidKey + L"\\Version", L"", version},
        {clsidKey + L"\\MiscStatus", L"", L"0"},
        {clsidKey + L"\\MiscStatus\\1", L"", std::to_wstring(miscStatus())},
    };
}

std::vector<std::wstring> registeredTrees() {
    return {kProgId, L"CLSID\\" + braced(identity().clsid)};
}

HRESULT registerComponent(Scope scope) {
    RegKey root;
    if (openClassesRoot(scope, root) != ERROR_SUCCESS) return SELFREG_E_CLASS;
    const std::wstring path = modulePath();
    HRESULT hr = S_OK;
    for (const RegistryValue& value : classRegistration(path))
        if (FAILED(hr = writeValue(root.get(), value))) break;
    if (SUCCEEDED(hr)) hr = registerTypeLibrary(scope, root.get(), path);
    if (FAILED(hr)) {
        unregisterComponent(scope);
        return hr;
    }
    return S_OK;
}

HRESULT unregisterComponent(Scope scope) {
    RegKey root;
    if (openClassesRoot(scope, root) != ERROR_SUCCESS) return SELFREG_E_CLASS;
    HRESULT result = S_OK;
    for (const std::wstring& tree : registeredTrees()) {
        const LSTATUS status = RegDeleteTreeW(root.get(), tree.c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) result = SELFREG_E_CLASS;
    }
    const HRESULT hr = unregisterTypeLibrary(scope, root.get());
    return FAILED(hr) ? hr : result;
}

}  // namespace tavrix::component

using namespace tavrix::component;

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return registerComponent(Scope::Machine); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return unregisterComponent(Scope::Machine); }

// regsvr32 /n /i:user registers the component for the user alone, in
// HKEY_CURRENT_USER\Software\Classes; with /u it removes that registration.
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR commandLine) {
    const Scope scope = commandLine && _wcsicmp(commandLine, L"user") == 0 ? Scope::User : Scope::Machine;
    return install ? registerComponent(scope) : unregisterComponent(scope);
}
