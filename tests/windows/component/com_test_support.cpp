/*
 * Drives the control as an automation client would, but without looking it up in the registry: the
 * module beside the test program is loaded, its DllGetClassObject yields a class factory, and the
 * factory makes each control. Client then resolves a member name to its DISPID and sends puts and
 * gets alike through one Invoke path. The stream and storage helpers stand in for a container's
 * document. Failures come back as empty references, sentinel values or HRESULTs, so a test has to
 * check them.
 */
#include "com_test_support.h"

#include <gtest/gtest.h>

#include "windows/component/component_identity.h"

namespace tavrix::test {

std::wstring componentPath() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"KoratelTavrix3.ocx";
}

// commandLine is taken by value because CreateProcessW may write into the buffer it is given.
DWORD runProgram(std::wstring commandLine, const std::wstring& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return 0xFFFFFFFF;
    // Waits at most a minute and does not end the program after that; one still running then
    // yields STILL_ACTIVE (259) as its code.
    WaitForSingleObject(process.hProcess, 60000);
    // Stays as the result if the exit code cannot be read, distinct from 0xFFFFFFFF for a failed
    // start.
    DWORD code = 0xFFFFFFFE;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

ComponentModule loadComponentModule() {
    ComponentModule loaded;
    loaded.handle = LoadLibraryW(componentPath().c_str());
    // A failed load or a missing export leaves a null pointer, so callers test the pointer before
    // the call.
    const auto exported = [&](const char* name) {
        return loaded.handle ? reinterpret_cast<void*>(GetProcAddress(loaded.handle, name)) : nullptr;
    };
    loaded.getClassObject = reinterpret_cast<ComponentModule::GetClassObjectFn>(exported("DllGetClassObject"));
    loaded.canUnloadNow = reinterpret_cast<ComponentModule::CanUnloadNowFn>(exported("DllCanUnloadNow"));
    loaded.install = reinterpret_cast<ComponentModule::InstallFn>(exported("DllInstall"));
    return loaded;
}

// The static is filled on first use and has no destructor that unloads it, so the code behind live
// controls stays mapped.
ComponentModule& componentModule() {
    static ComponentModule m = loadComponentModule();
    return m;
}

ComRef<IClassFactory> classFactory() {
    ComRef<IClassFactory> f;
    if (componentModule().getClassObject)
        componentModule().getClassObject(component::identity().clsid, IID_IClassFactory, f.putVoid());
    return f;
}

ComRef<IUnknown> newControlAs(REFIID iid) {
    ComRef<IUnknown> object;
    if (const ComRef<IClassFactory> f = classFactory()) f->CreateInstance(nullptr, iid, object.putVoid());
    return object;
}

ComRef<IDispatch> newControl() {
    ComRef<IDispatch> object;
    if (const ComRef<IClassFactory> f = classFactory()) f->CreateInstance(nullptr, IID_IDispatch, object.putVoid());
    return object;
}

// Converts into a copy, leaving the caller's value as it was. Empty gives an empty string, while
// Null cannot be converted and gives the marker text.
std::wstring textOf(const VARIANT& v) {
    Var copy;
    if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&v), 0, VT_BSTR))) return L"<no text>";
    return std::wstring(copy.v.bstrVal, SysStringLen(copy.v.bstrVal));
}

DISPID Client::idOf(const std::wstring& name) const {
    std::wstring copy = name;
    LPOLESTR names[] = {copy.data()};
    // An unknown name ends as DISPID_UNKNOWN, which invoke passes on, leaving the control to
    // refuse it.
    DISPID id = DISPID_UNKNOWN;
    object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

CallResult Client::invoke(const std::wstring& name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    InvokeParams params(args, flags);
    OwnedExcepInfo info;
    UINT argError = 0;
    CallResult out;
    out.hr = object_->Invoke(idOf(name), IID_NULL, LOCALE_USER_DEFAULT, flags, params.get(), result, info.get(),
                             &argError);
    // The length comes from the BSTR itself, so embedded null characters survive.
    if (info->bstrSource) out.source.assign(info->bstrSource, SysStringLen(info->bstrSource));
    if (info->bstrDescription) out.description.assign(info->bstrDescription, SysStringLen(info->bstrDescription));
    out.scode = info->scode;
    return out;
}

CallResult Client::put(const std::wstring& name, VARIANT value) {
    return invoke(name, DISPATCH_PROPERTYPUT, {value});
}

CallResult Client::putText(const std::wstring& name, const std::wstring& value) {
    VARIANT v;
    Var::text(v, value);
    const CallResult r = put(name, v);
    // invoke does not clear its arguments, so the string is freed here once the put has returned.
    VariantClear(&v);
    return r;
}

CallResult Client::putShort(const std::wstring& name, short value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return put(name, v);
}

std::wstring Client::getText(const std::wstring& name) {
    Var result;
    // Both flags are given, as script engines do when the syntax cannot tell a property from a
    // method without arguments.
    const CallResult r = invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result);
    EXPECT_EQ(r.hr, S_OK) << "getting " << std::string(name.begin(), name.end());
    return textOf(result.v);
}

long Client::getLong(const std::wstring& name) {
    Var result;
    invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result);
    Var asLong;
    // The sentinel marks a failed conversion only. The call's HRESULT is not looked at, and a
    // result left Empty converts to 0.
    if (FAILED(VariantChangeType(&asLong, &result, 0, VT_I4))) return -99999;
    return asLong.v.lVal;
}

VARTYPE Client::typeOf(const std::wstring& name) {
    Var result;
    invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result);
    return result.v.vt;
}

// TRUE ties the memory to the stream, which frees it on its last release. The seek is needed
// because writing leaves the position at the end, where a reader would find nothing.
ComRef<IStream> memoryStream(const std::vector<std::uint8_t>& bytes) {
    ComRef<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::vector<std::uint8_t> streamBytes(IStream& stream) {
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed.
    stream.Stat(&stat, STATFLAG_NONAME);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    stream.Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    return bytes;
}

std::vector<std::uint8_t> savedState(IDispatch* control) {
    const ComRef<IStream> stream = memoryStream();
    // FALSE leaves the control's dirty flag alone, so taking a snapshot does not make it look
    // saved.
    EXPECT_EQ(ComRef<IDispatch>::share(control).query<IPersistStreamInit>(IID_IPersistStreamInit)->Save(stream.get(),
                                                                                                         FALSE),
              S_OK);
    return streamBytes(*stream.get());
}

// The storage keeps its own reference to the byte array, so the array outlives the local one and
// is freed with the storage.
ComRef<IStorage> memoryStorage() {
    ComRef<ILockBytes> bytes;
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    ComRef<IStorage> storage;
    StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.put());
    return storage;
}

}  // namespace tavrix::test
