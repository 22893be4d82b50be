/*
 * Implements the COM object a container holds: it answers interface queries, late-bound calls,
 * event connections and persistence, and hands the work to the control core. Apart from AddRef and
 * Release, the interface methods here run their bodies inside enterCom or enterInvoke. A call
 * through Invoke has its shape checked, its arguments converted and its member run by dispatch_,
 * and the outcome is then turned into an HRESULT. Both kinds of load end in restoreFrom, and both
 * kinds of save start from the control's WriteProperties. They share the dirty flag in container_,
 * which is cleared only once the work has succeeded.
 */
#include "windows/component/tavrix_object.h"

#include <oleauto.h>
#include <olectl.h>

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "control/design_look.h"
#include "windows/component/component_identity.h"
#include "windows/component/enumerator.h"
#include "windows/component/error_info.h"
#include "windows/component/variant_conversion.h"
#include "windows/windows_platform.h"

namespace tavrix::windows_platform::component {

// The registration writes this same value in decimal under the class's MiscStatus\1 key, so a
// change here reaches containers that read the registry only after registering again.
DWORD miscStatus() {
    // OLEMISC_SETCLIENTSITEFIRST asks the container to give its site before it loads the state, so
    // that the site's ambient properties can be read by then.
    return OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
           OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
}

namespace {

class SystemPlatform final : public ObjectPlatform {
public:
    Platform& platform() override { return windows_.platform(); }

private:
    WindowsPlatform windows_;
};

// "Artist (get)" for the trace of Invoke.
std::string memberText(const TavrixDispatch& members, DISPID id, WORD flags) {
    const Member* m = members.member(id, flags);
    // An ID that has no member under these flags is traced by its number, as in "dispid 7".
    if (!m) return "dispid " + std::to_string(id);
    const char* kind = "method";
    switch (m->kind) {
        case MemberKind::Method: break;
        case MemberKind::PropertyGet: kind = "get"; break;
        case MemberKind::PropertyPut: kind = "put"; break;
        case MemberKind::PropertyPutRef: kind = "putref"; break;
    }
    return std::string(m->name) + " (" + kind + ")";
}

// An argument the caller left out, as automation marks one for an optional
// parameter; the members have none.
bool isMissing(const VARIANTARG& arg) { return arg.vt == VT_ERROR && arg.scode == DISP_E_PARAMNOTFOUND; }

// The place of the first argument left out, in DISPPARAMS order.
std::optional<UINT> missingArgument(const DISPPARAMS& params) {
    // Automation stores arguments last to first, so index 0 is the call's last argument. With
    // several left out, the one nearest the end of the call is reported.
    for (UINT i = 0; i < params.cArgs; ++i)
        if (isMissing(params.rgvarg[i])) return i;
    return std::nullopt;
}

void setArgError(UINT* argError, UINT index) {
    // Callers of Invoke may pass no place for the index, so a null pointer is accepted here once
    // for every use.
    if (argError) *argError = index;
}

// The names of a call's arguments: a put names its value DISPID_PROPERTYPUT,
// and any other call may name its argument by the place GetIDsOfNames gave
// it. No member takes more than one argument, so 0, the first place, is the
// one name there is, and a named argument stands where it would anyway.
HRESULT checkNamedArguments(const DISPPARAMS& params, WORD flags, UINT* argError) {
    if (params.cNamedArgs == 0) return S_OK;
    // A put that names something must name exactly its value. A put without names has already
    // passed at the line above.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        return params.cNamedArgs == 1 && params.rgdispidNamedArgs && params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT
                   ? S_OK
                   : DISP_E_NONAMEDARGS;
    // Named arguments are counted in cArgs too, so there can never be more names than arguments.
    if (!params.rgdispidNamedArgs || params.cNamedArgs > params.cArgs) return E_INVALIDARG;
    // Only a first name equal to 0 passes. Names {0, 0} fail at index 1 and {3} at index 0; named
    // arguments come first in rgvarg, so the index of the name is also that of its argument.
    for (UINT i = 0; i < params.cNamedArgs; ++i)
        if (i > 0 || params.rgdispidNamedArgs[i] != 0) {
            setArgError(argError, i);
            return DISP_E_PARAMNOTFOUND;
        }
    return S_OK;
}

// A conversion that failed inside the member is blamed on its first
// argument, the last in DISPPARAMS order.
UINT firstArgument(const DISPPARAMS& params) { return params.cArgs > 0 ? params.cArgs - 1 : 0; }

// The outcome of a member's call as Invoke returns it.
HRESULT answerOf(const DispatchResult& r, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* excepInfo,
                 UINT* argError) {
    switch (r.status) {
        case DispatchStatus::Ok:
            // The value is converted only for a caller that wants it; a null result is a normal
            // way to call a method or a put.
            if (result) toVariant(r.value, result);
            clearError();
            return S_OK;
        // The caller of Invoke passed an ID and not a name, so both cases mean the same to it.
        case DispatchStatus::UnknownName:
        case DispatchStatus::MemberNotFound: return DISP_E_MEMBERNOTFOUND;
        case DispatchStatus::BadParamCount: return DISP_E_BADPARAMCOUNT;
        case DispatchStatus::TypeMismatch:
            setArgError(argError, firstArgument(params));
            return DISP_E_TYPEMISMATCH;
        case DispatchStatus::Overflow:
            setArgError(argError, firstArgument(params));
            return DISP_E_OVERFLOW;
        case DispatchStatus::Exception:
            // An exception that came without its error is reported as an invalid procedure call,
            // so there is always an error to describe beside DISP_E_EXCEPTION.
            reportError(r.error ? *r.error : RuntimeError(err::InvalidProcedureCall), excepInfo);
            return DISP_E_EXCEPTION;
    }
    // Reached only by a status that none of the cases names.
    return E_UNEXPECTED;
}

}  // namespace

HRESULT TavrixObject::create(REFIID iid, void** object) {
    return create(iid, object, std::make_unique<SystemPlatform>());
}

HRESULT TavrixObject::create(REFIID iid, void** object, std::unique_ptr<ObjectPlatform> platform) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // This reference holds the object during the query. On success the caller's own reference
    // keeps it alive; for an interface the object does not have, dropping this one destroys it,
    // and the caller's pointer stays null.
    const ComRef<IDispatch> created = ComRef<IDispatch>::adopt(new TavrixObject(std::move(platform)));
    return created->QueryInterface(iid, object);
}

// Members are initialised in the order the class declares them, whatever this list says. Since
// control_ is built from platform_->platform(), platform_ has to be declared before it.
TavrixObject::TavrixObject(std::unique_ptr<ObjectPlatform> platform)
    : platform_(std::move(platform)),
      control_(platform_->platform()),
      dispatch_(control_),
      events_(*this, identity().eventInterface),
      notifySinks_(*this, IID_IPropertyNotifySink),
      container_(notifySinks_, [this](const Text& name) {
          // DISPID_UNKNOWN tells a property notify sink that something changed without saying
          // which property, so a name without an ID still gives a usable notice.
          const std::optional<DispId> id = dispatch_.idOfName(name);
          return id ? static_cast<DISPID>(*id) : DISPID_UNKNOWN;
      }) {
    // The size is set before the control is given its container, so InitProperties already finds
    // it there.
    container_.setWidth(kControlSizeTwips);
    container_.setHeight(kControlSizeTwips);
    control_.setContainer(&container_);
    control_.InitProperties();
    // Only the event connection point needs callbacks: each connection gets a client in dispatch_,
    // kept under its cookie until it is disconnected.
    events_.connected = [this](IUnknown* sink, DWORD cookie) { connectEvents(sink, cookie); };
    events_.disconnected = [this](DWORD cookie) { disconnectEvents(cookie); };
}

TavrixObject::~TavrixObject() {
    // A container told of the deactivation below may take and drop a
    // reference: held at one, the count never reaches zero again.
    references_ = 1;
    // The embedding shuts down first, while the sinks and the container are still in place. The
    // control lets go of container_ last, before the members themselves are destroyed.
    embedding_.shutDown();
    events_.disconnectAll();
    notifySinks_.disconnectAll();
    control_.setContainer(nullptr);
}

void TavrixObject::connectEvents(IUnknown* sink, DWORD cookie) {
    // The static_cast asks the sink nothing, so the pointer handed in must already be an
    // IDispatch, merely typed as IUnknown.
    auto client = std::make_unique<EventGate>(
        std::make_unique<DispatchClient>(ComRef<IDispatch>::share(static_cast<IDispatch*>(sink))),
        embedding_.eventFreezes());
    // The reference is taken before the move below. Moving the unique_ptr into the map does not
    // move the gate itself, so the reference stays good.
    EventGate& gate = *client;
    const auto [entry, inserted] = eventClients_.emplace(cookie, std::move(client));
    // A failed advise takes the entry out again, so the map never keeps a client that was not
    // advised.
    try {
        dispatch_.advise(gate);
    } catch (...) {
        eventClients_.erase(entry);
        throw;
    }
}

void TavrixObject::disconnectEvents(DWORD cookie) noexcept {
    const auto found = eventClients_.find(cookie);
    // An unknown cookie is ignored: this method is noexcept and has no way to report it.
    if (found == eventClients_.end()) return;
    // The client leaves dispatch_ before the erase destroys it; the other way round, the reference
    // passed here would name a dead object.
    dispatch_.unadvise(*found->second);
    eventClients_.erase(found);
}

// --- IUnknown --------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::QueryInterface(REFIID iid, void** object) {
    return enterCom(
        "IUnknown::QueryInterface",
        [&]() -> HRESULT {
            if (!object) return E_POINTER;
            *object = nullptr;
            void* answered = nullptr;
            // COM tells whether two pointers are the same object by comparing their IUnknown, so
            // every query for it must give this one pointer. The object has several interface
            // bases, and a cast to another of them could give a different address.
            if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch))
                answered = static_cast<IDispatch*>(this);
            else if (IsEqualIID(iid, identity().dualInterface))
                answered = &dual_;
            else if (IsEqualIID(iid, IID_IConnectionPointContainer))
                answered = static_cast<IConnectionPointContainer*>(this);
            else if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
                answered = static_cast<IProvideClassInfo2*>(this);
            else if (IsEqualIID(iid, IID_ISupportErrorInfo))
                answered = static_cast<ISupportErrorInfo*>(this);
            else if (IsEqualIID(iid, IID_IPersistPropertyBag))
                answered = static_cast<IPersistPropertyBag*>(this);
            // IPersistStreamInit begins as IPersistStream does, which begins as IPersist.
            else if (IsEqualIID(iid, IID_IPersistStreamInit) || IsEqualIID(iid, IID_IPersistStream) ||
                     IsEqualIID(iid, IID_IPersist))
                answered = static_cast<IPersistStreamInit*>(this);
            else
                answered = embedding_.interfaceFor(iid);
            // The embedding is asked last, so a null here means that neither this object nor the
            // embedding has the interface.
            if (!answered) return E_NOINTERFACE;
            // The reference is counted on this object whichever part answered, so a Release
            // through dual_ or an interface of the embedding has to come back to this count.
            AddRef();
            *object = answered;
            return S_OK;
        },
        [&] { return interfaceText(iid); });
}

ULONG STDMETHODCALLTYPE TavrixObject::AddRef() {
    return tracedCount("IUnknown::AddRef", ++references_);
}

ULONG STDMETHODCALLTYPE TavrixObject::Release() {
    // The count is copied because references_ is gone after the delete; the trace may use only
    // this local.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return tracedCount("IUnknown::Release", left);
}

// --- IDispatch -------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::GetTypeInfoCount(UINT* count) {
    return enterCom("IDispatch::GetTypeInfoCount", [&]() -> HRESULT {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    return enterCom("IDispatch::GetTypeInfo", [&]() -> HRESULT {
        if (!info) return E_POINTER;
        *info = nullptr;
        // GetTypeInfoCount says 1, so 0 is the only index there is.
        if (index != 0) return DISP_E_BADINDEX;
        ComRef<ITypeLib> library;
        const HRESULT hr = typeLibrary(library);
        if (FAILED(hr)) return hr;
        return library->GetTypeInfoOfGuid(identity().dualInterface, info);
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return enterCom(
        "IDispatch::GetIDsOfNames",
        [&]() -> HRESULT {
            if (!ids) return E_POINTER;
            // Every place is filled before the first check that can fail, so an early return
            // leaves no ID unset.
            for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
            if (count == 0) return S_OK;
            if (!names) return E_POINTER;
            // The member's name, then the names of its arguments, each of
            // which gets its place, as a host asks before it names them in
            // Invoke. The arguments are those of the member's first row (a
            // property's get, which takes none), as in its type information.
            const auto nameOf = [&](UINT i) {
                // On Windows wchar_t is a 16-bit UTF-16 unit, which lets the name be viewed as
                // char16_t without a copy.
                return std::u16string_view(reinterpret_cast<const char16_t*>(names[i]));
            };
            // Without a known member there are no parameters to search, so its argument names are
            // not looked up at all.
            const std::optional<DispId> id = names[0] ? dispatch_.idOfName(nameOf(0)) : std::nullopt;
            if (!id) return DISP_E_UNKNOWNNAME;
            ids[0] = *id;
            // The flags of all four kinds are passed, since the caller asks for a name and has not
            // yet said how it will use it.
            const Member* member =
                dispatch_.member(*id, InvokeMethod | InvokePropertyGet | InvokePropertyPut | InvokePropertyPutRef);
            const std::span<const Parameter> arguments = member ? member->parameters : std::span<const Parameter>{};
            HRESULT hr = S_OK;
            // An unknown argument name does not stop the search. A member, its one argument and a
            // stranger give {id, 0, DISPID_UNKNOWN}, with DISP_E_UNKNOWNNAME for the call as a
            // whole.
            for (UINT i = 1; i < count; ++i) {
                const auto place = std::find_if(arguments.begin(), arguments.end(), [&](const Parameter& p) {
                    return names[i] && sameNameIgnoringCase(nameOf(i), p.name);
                });
                if (place != arguments.end())
                    ids[i] = static_cast<DISPID>(place - arguments.begin());
                else
                    hr = DISP_E_UNKNOWNNAME;
            }
            return hr;
        },
        [&] {
            // The trace text is made from the caller's raw pointers, which the body may have
            // refused, so they are checked again here.
            if (count == 0 || !names || !names[0]) return std::string();
            const std::wstring name(names[0]);
            return std::string(name.begin(), name.end());
        });
}

HRESULT STDMETHODCALLTYPE TavrixObject::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                               VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) {
    return enterInvoke(
        "IDispatch::Invoke", excepInfo,
        [&]() -> HRESULT {
            // VariantInit marks the result empty without releasing what it held, as an out
            // parameter needs: its memory may never have been set. This comes before the checks,
            // so a refused call leaves no stray value either.
            if (result) VariantInit(result);
            if (excepInfo) *excepInfo = EXCEPINFO{};
            setArgError(argError, 0);
            // Automation reserves this parameter, and IID_NULL is its only valid value.
            if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
            if (!params || (params->cArgs > 0 && !params->rgvarg)) return E_INVALIDARG;
            // An event handler may drop the caller's last reference while Read runs.
            const ComRef<IDispatch> keepAlive = ComRef<IDispatch>::share(this);
            if (const HRESULT named = checkNamedArguments(*params, flags, argError); FAILED(named)) return named;
            if (const std::optional<UINT> missing = missingArgument(*params)) {
                setArgError(argError, *missing);
                // An ID without a member is the more basic mistake, so it is reported before the
                // missing argument.
                return dispatch_.member(id, flags) ? DISP_E_PARAMNOTOPTIONAL : DISP_E_MEMBERNOTFOUND;
            }
            return invokeMember(id, flags, *params, result, excepInfo, argError);
        },
        [&] { return memberText(dispatch_, id, flags); });
}

HRESULT TavrixObject::invokeMember(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result,
                                   EXCEPINFO* excepInfo, UINT* argError) {
    // Read only when the conversion throws; it is then the index of the argument to blame.
    unsigned failed = 0;
    // The optional lets the arguments be built inside the try and live on after it. The catch thus
    // covers the conversion alone, and an error of the member itself arrives in the
    // DispatchResult.
    std::optional<CallArguments> args;
    try {
        const Member* member = dispatch_.member(id, flags);
        args.emplace(params, failed, member ? member->parameters : std::span<const Parameter>{});
    } catch (const RuntimeError& e) {
        setArgError(argError, failed);
        // Overflow keeps its own code; every other runtime error of the conversion counts as a
        // type mismatch.
        return e.number() == err::Overflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
    }
    const DispatchResult r = dispatch_.invoke(id, flags, args->args());
    // Runs before the outcome is looked at, so it also happens after a member that failed.
    args->writeBack();
    return answerOf(r, params, result, excepInfo, argError);
}

// --- Connection points ------------------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
    return enterCom("IConnectionPointContainer::EnumConnectionPoints", [&]() -> HRESULT {
        if (!points) return E_POINTER;
        *points = nullptr;
        // Each item holds a reference of its own, so the connection points last as long as the
        // enumerator's list does.
        std::vector<ConnectionPointsEnumerator::Kept> items;
        items.push_back(ComRef<IConnectionPoint>::share(&events_));
        items.push_back(ComRef<IConnectionPoint>::share(&notifySinks_));
        *points = ConnectionPointsEnumerator::create(std::move(items));
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    return enterCom(
        "IConnectionPointContainer::FindConnectionPoint",
        [&]() -> HRESULT {
            if (!point) return E_POINTER;
            *point = nullptr;
            if (IsEqualIID(iid, events_.iid()))
                *point = newReference<IConnectionPoint>(&events_);
            else if (IsEqualIID(iid, notifySinks_.iid()))
                *point = newReference<IConnectionPoint>(&notifySinks_);
            else
                return CONNECT_E_NOCONNECTION;
            return S_OK;
        },
        [&] { return interfaceText(iid); });
}

// --- Class information and errors --------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::GetClassInfo(ITypeInfo** info) {
    return enterCom("IProvideClassInfo::GetClassInfo", [&]() -> HRESULT {
        if (!info) return E_POINTER;
        *info = nullptr;
        ComRef<ITypeLib> library;
        const HRESULT hr = typeLibrary(library);
        if (FAILED(hr)) return hr;
        // This is the description of the class and not of its interface, as GetTypeInfo gives; a
        // host finds the event interface through it.
        return library->GetTypeInfoOfGuid(identity().clsid, info);
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetGUID(DWORD kind, GUID* guid) {
    return enterCom("IProvideClassInfo2::GetGUID", [&]() -> HRESULT {
        if (!guid) return E_POINTER;
        *guid = GUID_NULL;
        // The one kind defined for this interface. The answer is the IID events_ was built with,
        // so a host can pass it straight to FindConnectionPoint.
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
        *guid = identity().eventInterface;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::InterfaceSupportsErrorInfo(REFIID iid) {
    return enterCom(
        "ISupportErrorInfo::InterfaceSupportsErrorInfo",
        [&] {
            // S_FALSE is a valid "no" and not a failure; it tells the caller not to take an error
            // object as coming from that interface.
            return IsEqualIID(iid, identity().dualInterface) || IsEqualIID(iid, IID_IDispatch) ? S_OK : S_FALSE;
        },
        [&] { return interfaceText(iid); });
}

// --- Persistence ---------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TavrixObject::GetClassID(CLSID* clsid) {
    return enterCom("IPersist::GetClassID", [&]() -> HRESULT {
        if (!clsid) return E_POINTER;
        *clsid = identity().clsid;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::InitNew() {
    return enterCom("IPersistStreamInit::InitNew", [&] {
        // The constructor has already set the defaults once; a container that calls InitNew gets
        // them set anew.
        control_.InitProperties();
        // Cleared after the defaults are set, so a change notice on the way cannot leave a new
        // control dirty.
        container_.setDirty(false);
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::Load(IPropertyBag* bag, IErrorLog* log) {
    return enterCom("IPersistPropertyBag::Load", [&]() -> HRESULT {
        if (!bag) return E_POINTER;
        // The log goes along so that the bag can report a property it fails to read. Such a
        // property takes its default, and the load goes on.
        ComPropertyBag properties(*bag, log);
        restoreFrom(properties);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    return enterCom("IPersistPropertyBag::Save", [&]() -> HRESULT {
        if (!bag) return E_POINTER;
        // Only reading from a bag takes an error log, so there is none to pass when saving.
        ComPropertyBag properties(*bag, nullptr);
        try {
            control_.WriteProperties(properties);
        } catch (const RuntimeError&) {
            // Nothing is saved: the control stays changed against its form.
            if (FAILED(properties.failure())) return properties.failure();
            // The bag refused nothing, so the error is the control's own and goes on as a runtime
            // error.
            throw;
        }
        // A container that saves a copy passes FALSE, and the control then stays dirty against its
        // original.
        if (clearDirty) container_.setDirty(false);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::IsDirty() {
    return enterCom("IPersistStreamInit::IsDirty", [&] { return container_.dirty() ? S_OK : S_FALSE; });
}

StreamForm TavrixObject::savedForm() {
    StreamForm form;
    // The form takes the place of the container's bag, so both kinds of save go through the same
    // WriteProperties.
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
    // Reached only after a complete restore; when ReadProperties throws, the flag stays as it was.
    container_.setDirty(false);
}

HRESULT STDMETHODCALLTYPE TavrixObject::Load(LPSTREAM stream) {
    return enterCom("IPersistStreamInit::Load", [&]() -> HRESULT {
        if (!stream) return E_POINTER;
        // The whole form is read and checked before the control sees any of it.
        StreamFormSource source(*stream);
        std::optional<StreamForm> form;
        try {
            // The form is built inside the try but restored outside it, so only errors of reading
            // are compared with the stream's failure.
            form.emplace(readStreamForm(source));
        } catch (const RuntimeError&) {
            // A stream that fails partway makes the form look cut short. The container is told the
            // stream's own code, the cause, and not the form's error that followed from it.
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
    return enterCom("IPersistStreamInit::Save", [&]() -> HRESULT {
        if (!stream) return E_POINTER;
        // The form is complete in memory before the first byte is written, so an error in the
        // control leaves the stream untouched.
        const std::vector<std::uint8_t> bytes = savedForm().serialised();
        ULONG written = 0;
        const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        if (FAILED(hr)) return hr;
        // A stream may report success for a short write: 40 of 100 bytes gives STG_E_WRITEFAULT,
        // and the control stays dirty.
        if (written != bytes.size()) return STG_E_WRITEFAULT;
        if (clearDirty) container_.setDirty(false);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE TavrixObject::GetSizeMax(ULARGE_INTEGER* size) {
    return enterCom("IPersistStreamInit::GetSizeMax", [&]() -> HRESULT {
        if (!size) return E_POINTER;
        // Set first, so the caller has a defined size even when building the form throws.
        size->QuadPart = 0;
        // The size is exact for the current state, found by building the form as Save does. A
        // property changed before the save can change it.
        size->QuadPart = savedForm().serialised().size();
        return S_OK;
    });
}

}  // namespace tavrix::windows_platform::component
