// Self-registration: the class as a control with its program identifier,
// toolbox picture and type library, machine-wide or for the user alone.
//
// On a 64-bit system the x64 and the x86 build each register in their own
// view of the registry for the keys the system keeps apart (CLSID and
// Interface), and in the one view the system shares for the rest (the
// program identifier, the type library with a key per platform). So each
// build removes a shared key only when no registration of the other still
// uses it.
#include "windows/component/registration.h"

#include <oleauto.h>
#include <olectl.h>

#include <optional>

#include "control/design_look.h"
#include "windows/component/component_identity.h"
#include "windows/component/component_module.h"
#include "windows/component/error_info.h"
#include "windows/component/tavrix_object.h"
#include "windows/owned.h"
#include "windows/system_kind.h"

namespace tavrix::windows_platform::component {

namespace {

// The key under a library's locale that names the file for this platform.
constexpr const wchar_t* kPlatformKey = kSysKind == SYS_WIN64 ? L"win64" : L"win32";
// The view of the other build: the 32-bit one for x64, the 64-bit one for x86.
// On a 32-bit system there is one view, and the flag changes nothing.
constexpr REGSAM kOtherView = kSysKind == SYS_WIN64 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
// The standard marshallers of dual and of dispatch-only interfaces.
constexpr wchar_t kDualMarshaller[] = L"{00020424-0000-0000-C000-000000000046}";
constexpr wchar_t kDispatchMarshaller[] = L"{00020420-0000-0000-C000-000000000046}";
// The locale the system's marshaller and LoadRegTypeLib(..., 0) ask for,
// besides the library's own.
constexpr LCID kNeutralLocale = 0;

const wchar_t* classesKey() { return L"Software\\Classes"; }

HKEY rootKey(Scope scope) { return scope == Scope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

RegKey createClassesRoot(Scope scope) {
    RegKey root;
    if (RegCreateKeyExW(rootKey(scope), classesKey(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, root.put(), nullptr) !=
        ERROR_SUCCESS)
        return {};
    return root;
}

// The classes root as it is, in one view of the registry: every key below it
// is opened in the same view. A user who never registered anything may have
// none, and status says ERROR_FILE_NOT_FOUND.
struct ClassesRoot {
    RegKey key;
    REGSAM view = 0;
    HKEY get() const { return key.get(); }
    explicit operator bool() const { return static_cast<bool>(key); }
};

ClassesRoot openClassesRoot(Scope scope, LSTATUS& status, REGSAM view = 0) {
    ClassesRoot root;
    root.view = view;
    status = RegOpenKeyExW(rootKey(scope), classesKey(), 0, KEY_ALL_ACCESS | view, root.key.put());
    return root;
}

// What removing found in its way: keys that are not there are no failure,
// keys that the system would not delete are.
class Removal {
public:
    void deleteTree(const ClassesRoot& root, const std::wstring& key) {
        RegKey opened;
        const LSTATUS status = RegOpenKeyExW(root.get(), key.c_str(), 0, KEY_ALL_ACCESS | root.view, opened.put());
        if (status != ERROR_SUCCESS) return note(status);
        note(RegDeleteTreeW(opened.get(), nullptr));
        opened = {};
        deleteKey(root, key);
    }
    void deleteKey(const ClassesRoot& root, const std::wstring& key) {
        note(RegDeleteKeyExW(root.get(), key.c_str(), root.view, 0));
    }
    void note(LSTATUS status) {
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) failed_ = true;
    }
    HRESULT result() const { return failed_ ? SELFREG_E_CLASS : S_OK; }

private:
    bool failed_ = false;
};

HRESULT writeValue(HKEY root, const RegistryValue& v) {
    RegKey key;
    LSTATUS status = RegCreateKeyExW(root, v.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr);
    if (status == ERROR_SUCCESS)
        status = RegSetValueExW(key.get(), v.name.empty() ? nullptr : v.name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(v.data.c_str()),
                                static_cast<DWORD>((v.data.size() + 1) * sizeof(wchar_t)));
    return HRESULT_FROM_WIN32(status);
}

// A string value, or nothing for a key or value that is not there.
std::optional<std::wstring> readValue(const ClassesRoot& root, const std::wstring& key,
                                      const wchar_t* name = nullptr) {
    const DWORD flags = RRF_RT_REG_SZ | (root.view == KEY_WOW64_32KEY ? RRF_SUBKEY_WOW6432KEY : 0) |
                        (root.view == KEY_WOW64_64KEY ? RRF_SUBKEY_WOW6464KEY : 0);
    DWORD size = 0;
    if (RegGetValueW(root.get(), key.c_str(), name, flags, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring data(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root.get(), key.c_str(), name, flags, nullptr, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(wcsnlen(data.c_str(), data.size()));
    return data;
}

bool samePath(const std::optional<std::wstring>& registered, const std::wstring& path) {
    return registered && _wcsicmp(registered->c_str(), path.c_str()) == 0;
}

bool keyExists(const ClassesRoot& root, const std::wstring& key) {
    RegKey opened;
    return RegOpenKeyExW(root.get(), key.c_str(), 0, KEY_READ | root.view, opened.put()) == ERROR_SUCCESS;
}

// No subkeys and no values; false for a key that is not there.
bool isEmptyKey(const ClassesRoot& root, const std::wstring& key) {
    RegKey opened;
    if (RegOpenKeyExW(root.get(), key.c_str(), 0, KEY_READ | root.view, opened.put()) != ERROR_SUCCESS) return false;
    DWORD subkeys = 0, values = 0;
    return RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
}

void removeIfEmpty(Removal& removal, const ClassesRoot& root, const std::wstring& key) {
    if (isEmptyKey(root, key)) removal.deleteKey(root, key);
}

std::wstring hex(unsigned value) {
    wchar_t text[16];
    swprintf(text, 16, L"%x", value);
    return text;
}

std::wstring libraryVersion() {
    return std::to_wstring(identity().libraryMajor) + L"." + std::to_wstring(identity().libraryMinor);
}

std::wstring clsidKey() { return L"CLSID\\" + braced(identity().clsid); }
std::wstring libraryKey() { return L"TypeLib\\" + braced(identity().libid); }
std::wstring versionKey() { return libraryKey() + L"\\" + libraryVersion(); }
std::wstring localeKey(LCID lcid) { return versionKey() + L"\\" + hex(lcid); }
std::wstring platformKey(LCID lcid) { return localeKey(lcid) + L"\\" + kPlatformKey; }

std::vector<std::wstring> interfaceKeys() {
    return {L"Interface\\" + braced(identity().dualInterface), L"Interface\\" + braced(identity().eventInterface)};
}

// The class is registered in a view of the classes root (by any file).
bool classRegistered(const ClassesRoot& root) { return keyExists(root, clsidKey() + L"\\InprocServer32"); }

// The folder of the component file with its closing backslash, as the
// library's help folder: the form in which an installer package writes a
// folder, so that a package's rows and this registration agree.
std::wstring helpFolder(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

HRESULT registerTypeLibrary(Scope scope, HKEY root, const std::wstring& path) {
    ComRef<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
    if (FAILED(hr)) return hr;
    if (scope == Scope::User) {
        std::vector<RegistryValue> values;
        if (FAILED(hr = typeLibraryRegistration(*library.get(), path, values))) return hr;
        for (const RegistryValue& v : values)
            if (FAILED(hr = writeValue(root, v))) return hr;
        return S_OK;
    }
    std::wstring folder = helpFolder(path);
    hr = RegisterTypeLib(library.get(), const_cast<LPOLESTR>(path.c_str()), folder.data());
    if (FAILED(hr)) return hr;
    // The system's call writes the library's own locale alone.
    return writeValue(root, {platformKey(kNeutralLocale), L"", path});
}

// This platform's keys of the library that name this file, then whatever of
// the library no platform's key needs any more.
void unregisterTypeLibrary(Removal& removal, const ClassesRoot& root, const std::wstring& path) {
    for (const LCID lcid : {identity().lcid, kNeutralLocale}) {
        if (samePath(readValue(root, platformKey(lcid)), path)) removal.deleteKey(root, platformKey(lcid));
        removeIfEmpty(removal, root, localeKey(lcid));
    }
    RegKey version;
    if (RegOpenKeyExW(root.get(), versionKey().c_str(), 0, KEY_READ | root.view, version.put()) != ERROR_SUCCESS)
        return;
    bool localeLeft = false;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(version.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (_wcsicmp(name, L"FLAGS") != 0 && _wcsicmp(name, L"HELPDIR") != 0) localeLeft = true;
    }
    version = {};
    if (localeLeft) return;
    removal.deleteTree(root, versionKey());
    removeIfEmpty(removal, root, libraryKey());
}

// The interfaces' keys of a view in which no registration of the class is
// left. The system's RegisterTypeLib writes them into both views for the
// x64 build, so both are looked at.
void unregisterInterfaces(Removal& removal, const ClassesRoot& root) {
    if (classRegistered(root)) return;
    for (const std::wstring& key : interfaceKeys())
        if (readValue(root, key + L"\\TypeLib") == braced(identity().libid)) removal.deleteTree(root, key);
}

}  // namespace

std::vector<RegistryValue> classRegistration(const std::wstring& path) {
    const Identity& ids = identity();
    const std::wstring clsid = clsidKey();
    return {
        {kProgId, L"", kProgId},
        {std::wstring(kProgId) + L"\\CLSID", L"", braced(ids.clsid)},
        {clsid, L"", kProgId},
        {clsid + L"\\InprocServer32", L"", path},
        {clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {clsid + L"\\ProgID", L"", kProgId},
        {clsid + L"\\VersionIndependentProgID", L"", kProgId},
        {clsid + L"\\Control", L"", L""},
        {clsid + L"\\ToolboxBitmap32", L"", path + L", " + std::to_wstring(kToolboxBitmapResource)},
        {clsid + L"\\TypeLib", L"", braced(ids.libid)},
        {clsid + L"\\Version", L"", libraryVersion()},
        {clsid + L"\\MiscStatus", L"", L"0"},
        {clsid + L"\\MiscStatus\\1", L"", std::to_wstring(miscStatus())},
    };
}

// The keys through which the system finds the type library and marshals its
// interfaces, as RegisterTypeLib writes them; written by hand for the user
// alone, since the system's call registers for the machine.
HRESULT typeLibraryRegistration(ITypeLib& library, const std::wstring& path, std::vector<RegistryValue>& values) {
    const Identity& ids = identity();
    TLIBATTR* attributes = nullptr;
    HRESULT hr = library.GetLibAttr(&attributes);
    if (FAILED(hr)) return hr;
    const unsigned flags = attributes->wLibFlags;
    library.ReleaseTLibAttr(attributes);
    Bstr help;
    library.GetDocumentation(-1, nullptr, help.put(), nullptr, nullptr);
    const std::wstring helpString = help.get() ? help.get() : L"";

    values = {
        {versionKey(), L"", helpString},
        {versionKey() + L"\\FLAGS", L"", std::to_wstring(flags)},
        {versionKey() + L"\\HELPDIR", L"", helpFolder(path)},
        {platformKey(ids.lcid), L"", path},
        // The library says English; the system's marshaller, and
        // LoadRegTypeLib asked for the neutral locale, look under 0.
        {platformKey(kNeutralLocale), L"", path},
    };
    const struct {
        const IID& iid;
        const wchar_t* marshaller;
    } interfaces[] = {{ids.dualInterface, kDualMarshaller}, {ids.eventInterface, kDispatchMarshaller}};
    for (const auto& i : interfaces) {
        ComRef<ITypeInfo> info;
        Bstr name;
        if (SUCCEEDED(library.GetTypeInfoOfGuid(i.iid, info.put())))
            info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
        const std::wstring key = L"Interface\\" + braced(i.iid);
        values.push_back({key, L"", name.get() ? name.get() : L""});
        values.push_back({key + L"\\ProxyStubClsid", L"", i.marshaller});
        values.push_back({key + L"\\ProxyStubClsid32", L"", i.marshaller});
        values.push_back({key + L"\\TypeLib", L"", braced(ids.libid)});
        values.push_back({key + L"\\TypeLib", L"Version", libraryVersion()});
    }
    return S_OK;
}

HRESULT registerComponent(Scope scope) {
    const RegKey root = createClassesRoot(scope);
    if (!root) return SELFREG_E_CLASS;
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
    LSTATUS status = ERROR_SUCCESS;
    const ClassesRoot root = openClassesRoot(scope, status);
    if (status == ERROR_FILE_NOT_FOUND) return S_OK;
    if (!root) return SELFREG_E_CLASS;
    const ClassesRoot otherView = openClassesRoot(scope, status, kOtherView);
    const std::wstring path = modulePath();
    Removal removal;

    // A copy of the file elsewhere (one a program ships beside itself, say)
    // that is not what the registration names has nothing to remove: the
    // keys that name no file (the program identifier, the interfaces) are
    // the registered file's.
    const bool classNamesThisFile = samePath(readValue(root, clsidKey() + L"\\InprocServer32"), path);
    const bool libraryNamesThisFile = samePath(readValue(root, platformKey(identity().lcid)), path) ||
                                      samePath(readValue(root, platformKey(kNeutralLocale)), path);
    if (!classNamesThisFile && !libraryNamesThisFile) return S_OK;
    if (classNamesThisFile) removal.deleteTree(root, clsidKey());
    const bool stillRegistered = classRegistered(root) || (otherView && classRegistered(otherView));
    if (!stillRegistered && readValue(root, std::wstring(kProgId) + L"\\CLSID") == braced(identity().clsid))
        removal.deleteTree(root, kProgId);
    unregisterTypeLibrary(removal, root, path);
    unregisterInterfaces(removal, root);
    if (otherView) unregisterInterfaces(removal, otherView);
    if (scope == Scope::User)
        for (const wchar_t* folder : {L"CLSID", L"TypeLib", L"Interface"}) removeIfEmpty(removal, root, folder);
    return removal.result();
}

}  // namespace tavrix::windows_platform::component

using namespace tavrix::windows_platform;
using namespace tavrix::windows_platform::component;

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    return enterCom("DllRegisterServer", [] { return registerComponent(Scope::Machine); });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    return enterCom("DllUnregisterServer", [] { return unregisterComponent(Scope::Machine); });
}

// The command lines of regsvr32 /i: "user" (regsvr32 /n /i:user) registers
// the component for the user alone, in HKEY_CURRENT_USER\Software\Classes,
// and with /u removes that registration; none (regsvr32 /i, or /i: with
// nothing after it) does what DllRegisterServer does. Any other is refused,
// so that a mistyped /i:usr registers nothing for the machine.
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR commandLine) {
    return enterCom(
        "DllInstall",
        [&]() -> HRESULT {
            Scope scope = Scope::Machine;
            if (commandLine && *commandLine) {
                if (_wcsicmp(commandLine, L"user") != 0) return E_INVALIDARG;
                scope = Scope::User;
            }
            return install ? registerComponent(scope) : unregisterComponent(scope);
        },
        [&] {
            const std::wstring text = commandLine ? commandLine : L"";
            return std::string(install ? "install " : "uninstall ") + std::string(text.begin(), text.end());
        });
}
