#include "windows/component/tavrix_object.h"

#include <oleauto.h>
#include <olectl.h>

#include <new>
#include <optional>

#include "control/design_look.h"
#include "windows/component/component_identity.h"
#include "windows/component/error_info.h"
#include "windows/component/module.h"
#include "windows/component/variant_conversion.h"

namespace tavrix::component {

DWORD miscStatus() {
    return OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
           OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
}

HRESULT TavrixObject::create(REFIID iid, void** object) {
    TavrixObject* created = nullptr;
    try {
        created = new TavrixObject();
    } catch (const RuntimeError& e) {
        return reportError(e);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

TavrixObject::TavrixObject()
    : control_(platform_.platform()),
      dispatch_(control_),
      events_(*this, identity().eventInterface),
      notifySinks_(*this, IID_IPropertyNotifySink),
      container_(notifySinks_, [this](const Text& name) {
          const std::optional<DispId> id = dispatch_.idOfName(name);
          return id ? static_cast<DISPID>(*id) : DISPID_UNKNOWN;
      }) {
    container_.setWidth(kControlSizeTwips);
    container_.setHeight(kControlSizeTwips);
    control_.setContainer(&container_);
    control_.InitProperties();
    events_.connected = [this](IUnknown* sink, DWORD cookie) {
        auto client = std::make_unique<EventGate>(
            std::make_unique<DispatchClient>(ComRef<IDispatch>::share(static_cast<IDispatch*>(sink))),
            embedding_.eventFreezes());
        dispatch_.advise(*client);
        eventClients_[cookie] = std::move(client);
    };
    events_.disconnected = [this](DWORD cookie) {
        const auto found = eventClients_.find(cookie);
        if (found == eventClients_.end()) return;
        dispatch_.unadvise(*found->second);
        eventClients_.erase(found);
    };
    // Last, so that a constructor that fails holds no reference.
    addModuleReference();
}

TavrixObject::~TavrixObject() {
    // A container told of the deactivation below may take and drop a
    // reference: held at one, the count never reaches zero again.
    references_ = 1;
    embedding_.shutDown();
    events_.disconnectAll();
    notifySinks_.disconnectAll();
    control_.setContainer(nullptr);
    releaseModuleReference();
}

// --- IUnknown --------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch))
        *object = static_cast<IDispatch*>(this);
    else if (IsEqualIID(iid, identity().dualInterface))
        *object = &dual_;
    else if (IsEqualIID(iid, IID_IConnectionPointContainer))
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
        *object = static_cast<IProvideClassInfo2*>(this);
    else if (IsEqualIID(iid, IID_ISupportErrorInfo))
        *object = static_cast<ISupportErrorInfo*>(this);
    else if (IsEqualIID(iid, IID_IPersistPropertyBag))
        *object = static_cast<IPersistPropertyBag*>(this);
    // IPersistStreamInit begins as IPersistStream does, which begins as IPersist.
    else if (IsEqualIID(iid, IID_IPersistStreamInit) || IsEqualIID(iid, IID_IPersistStream) ||
             IsEqualIID(iid, IID_IPersist))
        *object = static_cast<IPersistStreamInit*>(this);
    else
        *object = embedding_.face(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE TavrixObject::AddRef() { return InterlockedIncrement(&references_); }

ULONG STDMETHODCALLTYPE TavrixObject::Release() {
    const ULONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
}

// --- IDispatch -------------------------------------------------------------

HRESULT TavrixObject::typeLibrary(ITypeLib** library) {
    if (!typeLibrary_) {
        const HRESULT hr = LoadTypeLibEx(modulePath().c_str(), REGKIND_NONE, typeLibrary_.put());
        if (FAILED(hr)) return hr;
    }
    *library = ComRef<ITypeLib>(typeLibrary_).detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ComRef<ITypeLib> library;
    const HRESULT hr = typeLibrary(library.put());
    if (FAILED(hr)) return hr;
    return library->GetTypeInfoOfGuid(identity().dualInterface, info);
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    if (count == 0) return S_OK;
    // Arguments are never named, so a name past the member's is unknown.
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const std::optional<DispId> id =
        names[0] ? dispatch_.idOfName(std::u16string_view(reinterpret_cast<const char16_t*>(names[0])))
                 : std::nullopt;
    if (id)
        ids[0] = *id;
    else
        hr = DISP_E_UNKNOWNNAME;
    if (count > 1) hr = DISP_E_UNKNOWNNAME;
    return hr;
}

HRESULT STDMETHODCALLTYPE TavrixObject::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                               VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!params) return E_INVALIDARG;
    // An event handler may drop the caller's last reference while Read runs.
    const ComRef<IDispatch> keepAlive = ComRef<IDispatch>::share(this);
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    if (params->cNamedArgs > 0 &&
        !(put && params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT))
        return DISP_E_NONAMEDARGS;
    try {
        unsigned failed = 0;
        std::optional<CallArguments> args;
        try {
            args.emplace(*params, failed);
        } catch (const RuntimeError& e) {
            if (argError) *argError = failed;
            return e.number() == err::Overflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
        }
        const DispatchResult r = dispatch_.invoke(id, flags, args->args());
        args->writeBack();
        switch (r.status) {
            case DispatchStatus::Ok:
                if (result) {
                    VariantInit(result);
                    toVariant(r.value, result);
                }
                clearError();
                return S_OK;
            case DispatchStatus::UnknownName:
            case DispatchStatus::MemberNotFound: return DISP_E_MEMBERNOTFOUND;
            case DispatchStatus::BadParamCount: return DISP_E_BADPARAMCOUNT;
            case DispatchStatus::TypeMismatch:
                if (argError) *argError = params->cArgs > 0 ? params->cArgs - 1 : 0;
                return DISP_E_TYPEMISMATCH;
            case DispatchStatus::Overflow:
                if (argError) *argError = params->cArgs > 0 ? params->cArgs - 1 : 0;
                return DISP_E_OVERFLOW;
            case DispatchStatus::Exception:
                reportError(r.error ? *r.error : RuntimeError(err::InvalidProcedureCall), excepInfo);
                return DISP_E_EXCEPTION;
        }
        return E_UNEXPECTED;
    } catch (const RuntimeError& e) {
        reportError(e, excepInfo);
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// --- Connection points ------------------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return enumerateConnectionPoints({&events_, &notifySinks_}, points);
}

HRESULT STDMETHODCALLTYPE TavrixObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (IsEqualIID(iid, events_.iid()))
        *point = &events_;
    else if (IsEqualIID(iid, notifySinks_.iid()))
        *point = &notifySinks_;
    else
        return CONNECT_E_NOCONNECTION;
    (*point)->AddRef();
    return S_OK;
}

// --- Class information and errors --------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::GetClassInfo(ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    ComRef<ITypeLib> library;
    const HRESULT hr = typeLibrary(library.put());
    if (FAILED(hr)) return hr;
    return library->GetTypeInfoOfGuid(identity().clsid, info);
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetGUID(DWORD kind, GUID* guid) {
    if (!guid) return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
        *guid = GUID_NULL;
        return E_INVALIDARG;
    }
    *guid = identity().eventInterface;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TavrixObject::InterfaceSupportsErrorInfo(REFIID iid) {
    return IsEqualIID(iid, identity().dualInterface) || IsEqualIID(iid, IID_IDispatch) ? S_OK : S_FALSE;
}

// --- Persistence ---------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = identity().clsid;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TavrixObject::InitNew() {
    return guardedCall([&] {
        control_.InitProperties();
        container_.setDirty(false);
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::Load(IPropertyBag* bag, IErrorLog* log) {
    if (!bag) return E_POINTER;
    return guardedCall([&] {
        ComPropertyBag properties(*bag, log);
        restoreFrom(properties);
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    if (!bag) return E_POINTER;
    return guardedCall([&] {
        ComPropertyBag properties(*bag, nullptr);
        control_.WriteProperties(properties);
        if (clearDirty) container_.setDirty(false);
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::IsDirty() { return container_.dirty() ? S_OK : S_FALSE; }

StreamForm TavrixObject::savedForm() {
    StreamForm form;
    control_.WriteProperties(form);
    return form;
}

void TavrixObject::restoreFrom(PropertyBag& bag) {
    // The core restores all of the rows or none; memory that runs out on
    // the way is an error of the control's, with its error object, too.
    try {
        control_.ReadProperties(bag);
    } catch (const std::bad_alloc&) {
        raise(err::OutOfMemory);
    }
    container_.setDirty(false);
}

HRESULT STDMETHODCALLTYPE TavrixObject::Load(LPSTREAM stream) {
    if (!stream) return E_POINTER;
    return guardedCall([&]() -> HRESULT {
        // The whole form is read and checked before the control sees any of it.
        StreamFormSource source(*stream);
        std::optional<StreamForm> form;
        try {
            form.emplace(readStreamForm(source));
        } catch (const RuntimeError&) {
            if (FAILED(source.failure())) return source.failure();
            throw;
        } catch (const std::bad_alloc&) {
            raise(err::OutOfMemory);
        }
        restoreFrom(*form);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::Save(LPSTREAM stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    return guardedCall([&]() -> HRESULT {
        const std::vector<std::uint8_t> bytes = savedForm().serialised();
        ULONG written = 0;
        const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        if (FAILED(hr)) return hr;
        if (written != bytes.size()) return STG_E_WRITEFAULT;
        if (clearDirty) container_.setDirty(false);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    return guardedCall([&] { size->QuadPart = savedForm().serialised().size(); });
}

}  // namespace tavrix::component
