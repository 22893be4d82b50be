// Self-registration: the class as a control with its program identifier,
// toolbox picture and type library, machine-wide or for the user alone.
#include "windows/component/registration.h"

#include <oleauto.h>
#include <olectl.h>

#include "control/design_look.h"
#include "windows/com_ref.h"
#include "windows/component/component_identity.h"
#include "windows/component/module.h"
#include "windows/component/tavrix_object.h"

namespace tavrix::component {

using windows_platform::ComRef;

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

constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
// The key under a library's locale that names the file for this platform.
constexpr const wchar_t* kPlatformKey = kSysKind == SYS_WIN64 ? L"win64" : L"win32";
// The standard marshallers of dual and of dispatch-only interfaces.
constexpr wchar_t kDualMarshaller[] = L"{00020424-0000-0000-C000-000000000046}";
constexpr wchar_t kDispatchMarshaller[] = L"{00020420-0000-0000-C000-000000000046}";

std::wstring hex(unsigned value) {
    wchar_t text[16];
    swprintf(text, 16, L"%x", value);
    return text;
}

std::wstring libraryVersion() {
    return std::to_wstring(identity().libraryMajor) + L"." + std::to_wstring(identity().libraryMinor);
}

// The keys through which the system finds the type library and marshals its
// interfaces, as RegisterTypeLib writes them; written by hand for the user
// alone, since the system's call registers for the machine.
HRESULT registerTypeLibraryForUser(HKEY root, ITypeLib& library, const std::wstring& path) {
    const Identity& ids = identity();
    TLIBATTR* attributes = nullptr;
    HRESULT hr = library.GetLibAttr(&attributes);
    if (FAILED(hr)) return hr;
    const unsigned flags = attributes->wLibFlags;
    library.ReleaseTLibAttr(attributes);
    BSTR help = nullptr;
    library.GetDocumentation(-1, nullptr, &help, nullptr, nullptr);
    const std::wstring helpString = help ? help : L"";
    SysFreeString(help);

    const std::wstring libraryKey = L"TypeLib\\" + braced(ids.libid) + L"\\" + libraryVersion();
    std::vector<RegistryValue> values = {
        {libraryKey, L"", helpString},
        {libraryKey + L"\\FLAGS", L"", std::to_wstring(flags)},
        {libraryKey + L"\\HELPDIR", L"", path.substr(0, path.find_last_of(L'\\'))},
        {libraryKey + L"\\" + hex(ids.lcid) + L"\\" + kPlatformKey, L"",
         path},
    };
    const struct {
        const IID& iid;
        const wchar_t* marshaller;
    } interfaces[] = {{ids.dualInterface, kDualMarshaller}, {ids.eventInterface, kDispatchMarshaller}};
    for (const auto& i : interfaces) {
        ComRef<ITypeInfo> info;
        BSTR name = nullptr;
        if (SUCCEEDED(library.GetTypeInfoOfGuid(i.iid, info.put())))
            info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        const std::wstring key = L"Interface\\" + braced(i.iid);
        values.push_back({key, L"", name ? name : L""});
        SysFreeString(name);
        values.push_back({key + L"\\ProxyStubClsid", L"", i.marshaller});
        values.push_back({key + L"\\ProxyStubClsid32", L"", i.marshaller});
        values.push_back({key + L"\\TypeLib", L"", braced(ids.libid)});
        values.push_back({key + L"\\TypeLib", L"Version", libraryVersion()});
    }
    for (const RegistryValue& v : values)
        if (FAILED(hr = writeValue(root, v))) return hr;
    return S_OK;
}

HRESULT registerTypeLibrary(Scope scope, HKEY root, const std::wstring& path) {
    ComRef<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
    if (FAILED(hr)) return hr;
    if (scope == Scope::User) return registerTypeLibraryForUser(root, *library.get(), path);
    std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    return RegisterTypeLib(library.get(), const_cast<LPOLESTR>(path.c_str()), folder.data());
}

HRESULT unregisterTypeLibrary(Scope scope, HKEY root) {
    const Identity& ids = identity();
    if (scope == Scope::User) {
        for (const std::wstring& tree : {L"TypeLib\\" + braced(ids.libid), L"Interface\\" + braced(ids.dualInterface),
                                         L"Interface\\" + braced(ids.eventInterface)})
            RegDeleteTreeW(root, tree.c_str());
        return S_OK;
    }
    const HRESULT hr = UnRegisterTypeLib(ids.libid, ids.libraryMajor, ids.libraryMinor, ids.lcid, kSysKind);
    // A library that is not registered is no failure of unregistering.
    return hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED ? S_OK : hr;
}

// The user's classes may have had no such folder before the component came.
void removeIfEmpty(HKEY root, const wchar_t* key) {
    RegKey opened;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, opened.put()) != ERROR_SUCCESS) return;
    DWORD subkeys = 0, values = 0;
    if (RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                         nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        subkeys == 0 && values == 0)
        RegDeleteKeyW(root, key);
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
    if (scope == Scope::User)
        for (const wchar_t* folder : {L"CLSID", L"TypeLib", L"Interface"}) removeIfEmpty(root.get(), folder);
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
