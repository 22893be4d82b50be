// The control's embedding as a whole: the client site, its size, its verbs,
// the container's advise sinks, and the ambient properties it follows.
#include <olectl.h>

#include <string>

#include "windows/component/component_identity.h"
#include "windows/component/embedding.h"
#include "windows/component/enumerator.h"
#include "windows/component/error_info.h"
#include "windows/component/tavrix_object.h"

namespace tavrix::windows_platform::component {

namespace {

constexpr LONG kHimetricPerInch = 2540;
constexpr LONG kTwipsPerInch = 1440;

// The verbs a container may offer for the control in its menus. The control
// has no property pages: the container's own browser lists its properties.
std::vector<OLEVERB> verbs() {
    // The attribute tells the container that running the verb does not change the control, so no
    // save is due afterwards. DoVerb has a case for each verb listed; one added here needs its
    // case there too.
    return {
        {OLEIVERB_PRIMARY, nullptr, 0, OLEVERBATTRIB_NEVERDIRTIES},
        {OLEIVERB_SHOW, nullptr, 0, OLEVERBATTRIB_NEVERDIRTIES},
        {OLEIVERB_INPLACEACTIVATE, nullptr, 0, OLEVERBATTRIB_NEVERDIRTIES},
        {OLEIVERB_UIACTIVATE, nullptr, 0, OLEVERBATTRIB_NEVERDIRTIES},
    };
}

}  // namespace

// MulDiv keeps a 64-bit product and rounds to the nearest unit, and it returns -1 when the result
// does not fit. 570 twips give 1005.4, so 1005 himetric; back again, 1005 himetric give 569.8, so
// 570 twips. Plain integer division would lose a twip on that way back.
LONG himetricFromTwips(LONG twips) { return MulDiv(twips, kHimetricPerInch, kTwipsPerInch); }
LONG twipsFromHimetric(LONG himetric) { return MulDiv(himetric, kTwipsPerInch, kHimetricPerInch); }

Embedding::Embedding(IUnknown& outer, Tavrix& control, SiteContainer& container)
    : outer_(outer), control_(control), container_(container) {}

Embedding::~Embedding() { shutDown(); }

void Embedding::shutDown() noexcept {
    // Through the COM method, whose boundary keeps the destructor from throwing.
    InPlaceDeactivate();
    // The references go after the deactivation, which still talks to the container. A second call
    // does no harm: deactivateInPlace returns at once without an in-place site, and the references
    // are already empty.
    adviseHolder_ = {};
    viewSink_ = {};
    storage_ = {};
}

// The pointer returned is not counted; whoever hands it to a client must add the reference. Each
// cast matters, because every interface base has its own address within the object and the result
// travels as a void pointer. Null means the interface is not served here.
void* Embedding::interfaceFor(REFIID iid) {
    if (IsEqualIID(iid, IID_IOleObject)) return static_cast<IOleObject*>(this);
    if (IsEqualIID(iid, IID_IOleControl)) return static_cast<IOleControl*>(this);
    // IViewObject2 extends IViewObject, so one pointer answers for both.
    if (IsEqualIID(iid, IID_IViewObject) || IsEqualIID(iid, IID_IViewObject2))
        return static_cast<IViewObject2*>(this);
    // IOleWindow is a base of both in-place interfaces, so a direct cast to it would be ambiguous;
    // the in-place object's copy stands for it.
    if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject))
        return static_cast<IOleInPlaceObject*>(this);
    if (IsEqualIID(iid, IID_IOleInPlaceActiveObject)) return static_cast<IOleInPlaceActiveObject*>(this);
    if (IsEqualIID(iid, IID_IQuickActivate)) return static_cast<IQuickActivate*>(this);
    if (IsEqualIID(iid, IID_IPersistStorage)) return static_cast<IPersistStorage*>(this);
    return nullptr;
}

// The three IUnknown methods go to the outer object, so that a client gets the same identity and
// the same reference count whichever interface it holds. The embedding has no lifetime count of
// its own.
HRESULT STDMETHODCALLTYPE Embedding::QueryInterface(REFIID iid, void** object) {
    return outer_.QueryInterface(iid, object);
}
ULONG STDMETHODCALLTYPE Embedding::AddRef() { return outer_.AddRef(); }
ULONG STDMETHODCALLTYPE Embedding::Release() { return outer_.Release(); }

// --- Size ----------------------------------------------------------------------

SIZEL Embedding::extent() const {
    return {himetricFromTwips(container_.width()), himetricFromTwips(container_.height())};
}

// Takes a size in himetric, stores it in twips and lets the control's Resize have its say before
// the result is measured.
void Embedding::requestSize(const SIZEL& himetric) {
    const SIZEL before = extent();
    container_.setWidth(twipsFromHimetric(himetric.cx));
    container_.setHeight(twipsFromHimetric(himetric.cy));
    control_.Resize();
    // The extent is read again rather than taken from the request, since rounding or Resize may
    // have left another size. The view is reported as changed only when the measured size differs,
    // so asking for the present size again causes no repaint notice.
    const SIZEL after = extent();
    if (after.cx != before.cx || after.cy != before.cy) viewChanged();
}

HRESULT STDMETHODCALLTYPE Embedding::SetExtent(DWORD aspect, SIZEL* size) {
    return enterCom("IOleObject::SetExtent", [&]() -> HRESULT {
        if (!size) return E_POINTER;
        // Only the content aspect has a size to set; icon, thumbnail and print aspects are refused
        // before anything changes.
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        requestSize(*size);
        return S_OK;
    });
}

// The size is zeroed before the aspect is checked, so a refused aspect leaves zeros rather than
// the caller's old values.
HRESULT STDMETHODCALLTYPE Embedding::GetExtent(DWORD aspect, SIZEL* size) {
    return enterCom("IOleObject::GetExtent", [&]() -> HRESULT {
        if (!size) return E_POINTER;
        *size = SIZEL{};
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        *size = extent();
        return S_OK;
    });
}

// --- The client site and the container's sinks -----------------------------------

HRESULT STDMETHODCALLTYPE Embedding::SetClientSite(IOleClientSite* site) {
    return enterCom("IOleObject::SetClientSite", [&] { container_.setSite(site); });
}

HRESULT STDMETHODCALLTYPE Embedding::GetClientSite(IOleClientSite** site) {
    return enterCom("IOleObject::GetClientSite", [&]() -> HRESULT {
        if (!site) return E_POINTER;
        *site = newReference(container_.site());
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::SetHostNames(LPCOLESTR, LPCOLESTR) {
    return enterCom("IOleObject::SetHostNames", [] { return S_OK; });
}

HRESULT STDMETHODCALLTYPE Embedding::Close(DWORD saveOption) {
    return enterCom(
        "IOleObject::Close",
        [&] {
            // The window goes first, while the client site is still there to be told; saving and
            // the close notice follow, so the sinks hear of the closing last.
            deactivateInPlace();
            // Both saving options lead to the same request to the site, and nothing is asked of
            // the user here. OLECLOSE_NOSAVE, an unchanged control or a missing site skips it.
            if ((saveOption == OLECLOSE_SAVEIFDIRTY || saveOption == OLECLOSE_PROMPTSAVE) && container_.dirty() &&
                container_.site())
                container_.site()->SaveObject();
            if (adviseHolder_) adviseHolder_->SendOnClose();
        },
        [&] { return std::to_string(saveOption); });
}

HRESULT STDMETHODCALLTYPE Embedding::SetMoniker(DWORD, IMoniker*) {
    return enterCom("IOleObject::SetMoniker", [] { return E_NOTIMPL; });
}

// The out pointer is cleared even though the call fails, since COM callers may look at it or
// release it regardless. GetClipboardData does the same.
HRESULT STDMETHODCALLTYPE Embedding::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    return enterCom("IOleObject::GetMoniker", [&]() -> HRESULT {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::InitFromData(IDataObject*, BOOL, DWORD) {
    return enterCom("IOleObject::InitFromData", [] { return E_NOTIMPL; });
}

HRESULT STDMETHODCALLTYPE Embedding::GetClipboardData(DWORD, IDataObject** data) {
    return enterCom("IOleObject::GetClipboardData", [&]() -> HRESULT {
        if (data) *data = nullptr;
        return E_NOTIMPL;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::Update() {
    return enterCom("IOleObject::Update", [] { return S_OK; });
}

HRESULT STDMETHODCALLTYPE Embedding::IsUpToDate() {
    return enterCom("IOleObject::IsUpToDate", [] { return S_OK; });
}

HRESULT STDMETHODCALLTYPE Embedding::GetUserType(DWORD, LPOLESTR* name) {
    return enterCom("IOleObject::GetUserType", [&]() -> HRESULT {
        if (!name) return E_POINTER;
        *name = nullptr;
        // The container reads the class's name from the registry.
        return OLE_S_USEREG;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::Advise(IAdviseSink* sink, DWORD* cookie) {
    return enterCom("IOleObject::Advise", [&]() -> HRESULT {
        if (!cookie) return E_POINTER;
        *cookie = 0;
        if (!sink) return E_POINTER;
        // The holder is made at the first sink, so a control nobody listens to has none. Unadvise,
        // EnumAdvise and Close each have to allow for its absence.
        if (!adviseHolder_) {
            const HRESULT hr = CreateOleAdviseHolder(adviseHolder_.put());
            if (FAILED(hr)) return hr;
        }
        return adviseHolder_->Advise(sink, cookie);
    });
}

HRESULT STDMETHODCALLTYPE Embedding::Unadvise(DWORD cookie) {
    return enterCom("IOleObject::Unadvise", [&]() -> HRESULT {
        // Without a holder no cookie was ever given out, so none can be valid.
        if (!adviseHolder_) return OLE_E_NOCONNECTION;
        return adviseHolder_->Unadvise(cookie);
    });
}

HRESULT STDMETHODCALLTYPE Embedding::EnumAdvise(IEnumSTATDATA** advises) {
    return enterCom("IOleObject::EnumAdvise", [&]() -> HRESULT {
        if (!advises) return E_POINTER;
        *advises = nullptr;
        // No sinks is not an error: the caller gets success with a null enumerator.
        if (!adviseHolder_) return S_OK;
        return adviseHolder_->EnumAdvise(advises);
    });
}

HRESULT STDMETHODCALLTYPE Embedding::GetMiscStatus(DWORD, DWORD* status) {
    return enterCom("IOleObject::GetMiscStatus", [&]() -> HRESULT {
        if (!status) return E_POINTER;
        *status = miscStatus();
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::SetColorScheme(LOGPALETTE*) {
    return enterCom("IOleObject::SetColorScheme", [] { return E_NOTIMPL; });
}

HRESULT STDMETHODCALLTYPE Embedding::GetUserClassID(CLSID* clsid) {
    return enterCom("IOleObject::GetUserClassID", [&]() -> HRESULT {
        if (!clsid) return E_POINTER;
        *clsid = identity().clsid;
        return S_OK;
    });
}

// --- Verbs -------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE Embedding::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT) {
    return enterCom(
        "IOleObject::DoVerb",
        [&]() -> HRESULT {
            // A container may leave out the site; the one from SetClientSite then serves. If that
            // is null too, activateInPlace returns E_UNEXPECTED unless the window already exists.
            if (!site) site = container_.site();
            switch (verb) {
                // These three show the window without making the control the active object; only
                // OLEIVERB_UIACTIVATE asks for that. With a window already there, activateInPlace
                // just shows it again.
                case OLEIVERB_PRIMARY:
                case OLEIVERB_SHOW:
                case OLEIVERB_INPLACEACTIVATE: return activateInPlace(site, false);
                case OLEIVERB_UIACTIVATE: return activateInPlace(site, true);
                // The frame is told first that the control is no longer active, then the window is
                // hidden but kept, so the in-place site stays held and a later show verb needs no
                // new activation.
                case OLEIVERB_HIDE:
                    deactivateUI();
                    if (window_) ShowWindow(window_, SW_HIDE);
                    return S_OK;
                // There is no undo state to discard, as ReactivateAndUndo also answers, so this
                // succeeds with nothing done.
                case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
                // Negative numbers are OLE's own verbs, so an unhandled one such as -7 is not
                // implemented; a number from the control's own range, such as 3, is reported as an
                // invalid verb.
                default:
                    // OLEIVERB_PROPERTIES among them: there are no property pages.
                    return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
            }
        },
        [&] { return std::to_string(verb); });
}

HRESULT STDMETHODCALLTYPE Embedding::EnumVerbs(IEnumOLEVERB** out) {
    return enterCom("IOleObject::EnumVerbs", [&]() -> HRESULT {
        // The result is cleared before the enumerator is made, so the caller finds null if making
        // it does not succeed.
        if (!out) return E_POINTER;
        *out = nullptr;
        *out = VerbEnumerator::create(verbs());
        return S_OK;
    });
}

// --- IOleControl ---------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE Embedding::GetControlInfo(CONTROLINFO* info) {
    return enterCom("IOleControl::GetControlInfo", [&]() -> HRESULT {
        if (!info) return E_POINTER;
        // No mnemonics: the control takes no keyboard input of its own.
        info->cb = sizeof(CONTROLINFO);
        info->hAccel = nullptr;
        info->cAccel = 0;
        info->dwFlags = 0;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::OnMnemonic(MSG*) {
    return enterCom("IOleControl::OnMnemonic", [] { return E_NOTIMPL; });
}

HRESULT STDMETHODCALLTYPE Embedding::OnAmbientPropertyChange(DISPID id) {
    // The user mode (DISPID_AMBIENT_USERMODE, or DISPID_UNKNOWN for "any") is
    // the one ambient the control follows, and the core asks the container
    // for it on every put: a switch between design and run mode governs the
    // next put with nothing to refresh here. The face is the same in both.
    return enterCom(
        "IOleControl::OnAmbientPropertyChange", [] { return S_OK; }, [&] { return std::to_string(id); });
}

HRESULT STDMETHODCALLTYPE Embedding::FreezeEvents(BOOL freeze) {
    return enterCom(
        "IOleControl::FreezeEvents",
        [&] {
            // Freezes nest: two freezes and one thaw leave the count at 1, still frozen. A thaw
            // with no freeze before it is ignored, which keeps the count from going below zero and
            // swallowing the next freeze.
            if (freeze)
                ++eventFreezes_;
            else if (eventFreezes_ > 0)
                --eventFreezes_;
        },
        [&] { return std::to_string(freeze); });
}

}  // namespace tavrix::windows_platform::component
