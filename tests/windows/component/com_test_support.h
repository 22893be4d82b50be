#pragma once
// Calls into the component as automation clients make them: the component
// file loaded from beside the test program, objects from its class factory,
// and members by name through IDispatch.
#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "windows/owned.h"

namespace tavrix::windows_platform::component {}

namespace tavrix::test {

using windows_platform::ComRef;
using windows_platform::OwnedExcepInfo;
// The component's names, as its tests spell them.
namespace component = windows_platform::component;

// The component file beside the running program.
std::wstring componentPath();

// Runs a command line in folder (the test's own when empty) and returns its
// exit code; 0xFFFFFFFF when it does not start.
DWORD runProgram(std::wstring commandLine, const std::wstring& folder = {});

// The component file, loaded once for the whole program, and its exports.
struct ComponentModule {
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();
    using InstallFn = HRESULT(STDAPICALLTYPE*)(BOOL, LPCWSTR);
    HMODULE handle = nullptr;
    GetClassObjectFn getClassObject = nullptr;
    CanUnloadNowFn canUnloadNow = nullptr;
    InstallFn install = nullptr;
};
// A load of its own, which the caller frees (for the tests of unloading).
ComponentModule loadComponentModule();
ComponentModule& componentModule();
// The class factory of the control, and a new control from it.
ComRef<IClassFactory> classFactory();
ComRef<IDispatch> newControl();
// A new control asked for by another of its interfaces, as a container asks.
ComRef<IUnknown> newControlAs(REFIID iid);

// A VARIANT that clears itself.
struct Var {
    VARIANT v;
    Var() { VariantInit(&v); }
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
    ~Var() { VariantClear(&v); }
    VARIANT* operator&() { return &v; }
    static void text(VARIANT& out, const std::wstring& s) {
        VariantInit(&out);
        out.vt = VT_BSTR;
        out.bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    }
};

std::wstring textOf(const VARIANT& v);

// A caller's variable passed by reference, as a typed reference VARIANT,
// which owns nothing.
inline VARIANT typedReference(VARTYPE type, void* variable) {
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(VT_BYREF | type);
    v.byref = variable;
    return v;
}
inline VARIANT referenceTo(short& value) { return typedReference(VT_I2, &value); }
inline VARIANT referenceTo(BSTR& value) { return typedReference(VT_BSTR, &value); }

// The parameters of one Invoke, from its arguments in their declared order:
// IDispatch takes them last first, and a put names its value
// DISPID_PROPERTYPUT. The arguments are not cleared.
class InvokeParams {
public:
    InvokeParams(const std::vector<VARIANT>& args, WORD flags) : reversed_(args.rbegin(), args.rend()) {
        const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        params_ = {reversed_.data(), put ? &putId_ : nullptr, static_cast<UINT>(reversed_.size()), put ? 1u : 0u};
    }
    InvokeParams(const InvokeParams&) = delete;
    InvokeParams& operator=(const InvokeParams&) = delete;
    DISPPARAMS* get() { return &params_; }

private:
    std::vector<VARIANTARG> reversed_;
    DISPID putId_ = DISPID_PROPERTYPUT;
    DISPPARAMS params_{};
};

// The outcome of one Invoke.
struct CallResult {
    HRESULT hr = S_OK;
    std::wstring source;
    std::wstring description;
    SCODE scode = 0;
};

class Client {
public:
    explicit Client(ComRef<IDispatch> object) : object_(std::move(object)) {}
    IDispatch* object() const { return object_.get(); }

    DISPID idOf(const std::wstring& name) const;
    // args in declared order; they are not cleared.
    CallResult invoke(const std::wstring& name, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr);
    CallResult put(const std::wstring& name, VARIANT value);
    CallResult putText(const std::wstring& name, const std::wstring& value);
    CallResult putShort(const std::wstring& name, short value);
    CallResult call(const std::wstring& name, VARIANT* result = nullptr) {
        return invoke(name, DISPATCH_METHOD, {}, result);
    }
    // The property's value, converted to text for strings and numbers alike.
    std::wstring getText(const std::wstring& name);
    long getLong(const std::wstring& name);
    VARTYPE typeOf(const std::wstring& name);

private:
    ComRef<IDispatch> object_;
};

// The ambient properties of the tests' client sites: UserMode alone.
inline HRESULT answerUserMode(DISPID id, VARIANT* result, bool userMode) {
    if (id != DISPID_AMBIENT_USERMODE || !result) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_BOOL;
    result->boolVal = userMode ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// A small COM object of the test's own: reference counting and a query
// that answers for the given interfaces.
template <class... Interfaces>
class TestObject : public Interfaces... {
public:
    virtual ~TestObject() = default;
    // Counted atomically: a sink of a client in the multithreaded apartment
    // is called on the system's threads.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    template <class I>
    bool answer(REFIID iid, REFIID wanted, void** object) {
        if (!IsEqualIID(iid, wanted)) return false;
        *object = static_cast<I*>(this);
        AddRef();
        return true;
    }
    std::atomic<ULONG> references_{1};
};

// A container's client site whose ambient properties (its IDispatch) answer
// UserMode. More are the further site interfaces of a site that has them: the
// class made from it implements those and answers for all in QueryInterface.
template <class... More>
class AmbientClientSite : public TestObject<IOleClientSite, More..., IDispatch> {
public:
    bool userMode = true;
    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IDispatch: the ambient properties
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) override {
        return answerUserMode(id, result, userMode);
    }
};

// A sink for the control's property notifications: the changes in order.
class NotifySink final : public TestObject<IPropertyNotifySink> {
public:
    std::vector<DISPID> changed;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (answer<IPropertyNotifySink>(iid, IID_IUnknown, object) ||
            answer<IPropertyNotifySink>(iid, IID_IPropertyNotifySink, object))
            return S_OK;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID id) override {
        changed.push_back(id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }
};

// A container's property bag: every write kept in order; each read takes
// the next value written under its key. A write under failKey, when there is
// one, fails with failure and keeps nothing.
class MemoryBag final : public TestObject<IPropertyBag> {
public:
    struct Entry {
        std::wstring key;
        VARIANT value;
        bool taken = false;
    };
    std::vector<Entry> entries;
    std::wstring failKey;
    HRESULT failure = S_OK;
    int writes = 0;  // the failed ones too

    ~MemoryBag() override {
        for (Entry& e : entries) VariantClear(&e.value);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (answer<IPropertyBag>(iid, IID_IUnknown, object) || answer<IPropertyBag>(iid, IID_IPropertyBag, object))
            return S_OK;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR key, VARIANT* value, IErrorLog*) override {
        for (Entry& e : entries)
            if (!e.taken && e.key == key) {
                e.taken = true;
                return VariantCopy(value, &e.value);
            }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR key, VARIANT* value) override {
        ++writes;
        if (!failKey.empty() && key == failKey) return failure;
        entries.push_back({key, {}, false});
        VariantInit(&entries.back().value);
        return VariantCopy(&entries.back().value, value);
    }
    void rewind() {
        for (Entry& e : entries) e.taken = false;
    }
    Entry* find(const std::wstring& key) {
        for (Entry& e : entries)
            if (e.key == key) return &e;
        return nullptr;
    }
};

// The base of the tests' own container streams: each overrides what its
// stream does; the rest answers as a stream that cannot be read, written,
// moved in, sized or copied.
class TestStream : public TestObject<IStream> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (answer<IStream>(iid, IID_IUnknown, object) || answer<IStream>(iid, IID_IStream, object) ||
            answer<IStream>(iid, IID_ISequentialStream, object))
            return S_OK;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};

// A stream in memory that holds bytes, at its start, as a container keeps
// the control's saved form in it.
ComRef<IStream> memoryStream(const std::vector<std::uint8_t>& bytes = {});
// All the bytes of a stream in memory, wherever it stands.
std::vector<std::uint8_t> streamBytes(IStream& stream);
// The control's saved state in its stream form, as its IPersistStreamInit
// saves it: equal bytes, equal state.
std::vector<std::uint8_t> savedState(IDispatch* control);
// An empty storage in memory, as a container's document holds.
ComRef<IStorage> memoryStorage();

}  // namespace tavrix::test
