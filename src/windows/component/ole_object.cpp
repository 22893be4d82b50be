// The control's embedding as a whole: the client site, its size, its verbs,
// the container's advise sinks, and the ambient properties it follows.
#include <olectl.h>

#include <array>
#include <new>

#include "windows/component/component_identity.h"
#include "windows/component/embedding.h"
#include "windows/component/tavrix_object.h"

namespace tavrix::component {

namespace {

constexpr LONG kHimetricPerInch = 2540;
constexpr LONG kTwipsPerInch = 1440;

// The verbs a container may offer for the control in its menus. The control
// has no property pages: the container's own browser lists its properties.
const std::array<OLEVERB, 4> kVerbs{{
    {OLEIVERB_PRIMARY, nullptr, 0, OLEVERBATTRIB_NEVERDIRTIES},
    {OLEIVERB_SHOW, nullptr, 0, OLEVERBATTRIB_NEVERDIRTIES},
    {OLEIVERB_INPLACEACTIVATE, nullptr, 0, OLEVERBATTRIB_NEVERDIRTIES},
    {OLEIVERB_UIACTIVATE, nullptr, 0, OLEVERBATTRIB_NEVERDIRTIES},
}};

class VerbEnumerator final : public IEnumOLEVERB {
public:
    explicit VerbEnumerator(std::size_t position = 0) : position_(position) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IEnumOLEVERB)) return E_NOINTERFACE;
        *object = static_cast<IEnumOLEVERB*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, OLEVERB* verbs, ULONG* fetched) override {
        if (!verbs) return E_POINTER;
        ULONG given = 0;
        for (; given < count && position_ < kVerbs.size(); ++given, ++position_) verbs[given] = kVerbs[position_];
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        position_ += count;
        if (position_ <= kVerbs.size()) return S_OK;
        position_ = kVerbs.size();
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumOLEVERB** copy) override {
        if (!copy) return E_POINTER;
        *copy = new (std::nothrow) VerbEnumerator(position_);
        return *copy ? S_OK : E_OUTOFMEMORY;
    }

private:
    LONG references_ = 1;
    std::size_t position_;
};

}  // namespace

LONG himetricFromTwips(LONG twips) { return MulDiv(twips, kHimetricPerInch, kTwipsPerInch); }
LONG twipsFromHimetric(LONG himetric) { return MulDiv(himetric, kTwipsPerInch, kHimetricPerInch); }

Embedding::Embedding(IUnknown& outer, Tavrix& control, SiteContainer& container)
    : outer_(outer), control_(control), container_(container) {}

Embedding::~Embedding() { shutDown(); }

void Embedding::shutDown() {
    InPlaceDeactivate();
    adviseHolder_ = {};
    viewSink_ = {};
    storage_ = {};
}

void* Embedding::face(REFIID iid) {
    if (IsEqualIID(iid, IID_IOleObject)) return static_cast<IOleObject*>(this);
    if (IsEqualIID(iid, IID_IOleControl)) return static_cast<IOleControl*>(this);
    if (IsEqualIID(iid, IID_IViewObject) || IsEqualIID(iid, IID_IViewObject2))
        return static_cast<IViewObject2*>(this);
    if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject))
        return static_cast<IOleInPlaceObject*>(this);
    if (IsEqualIID(iid, IID_IOleInPlaceActiveObject)) return static_cast<IOleInPlaceActiveObject*>(this);
    if (IsEqualIID(iid, IID_IQuickActivate)) return static_cast<IQuickActivate*>(this);
    if (IsEqualIID(iid, IID_IPersistStorage)) return static_cast<IPersistStorage*>(this);
    return nullptr;
}

HRESULT STDMETHODCALLTYPE Embedding::QueryInterface(REFIID iid, void** object) {
    return outer_.QueryInterface(iid, object);
}
ULONG STDMETHODCALLTYPE Embedding::AddRef() { return outer_.AddRef(); }
ULONG STDMETHODCALLTYPE Embedding::Release() { return outer_.Release(); }

// --- Size ----------------------------------------------------------------------

SIZEL Embedding::extent() const {
    return {himetricFromTwips(container_.width()), himetricFromTwips(container_.height())};
}

void Embedding::requestSize(const SIZEL& himetric) {
    const SIZEL before = extent();
    container_.setWidth(twipsFromHimetric(himetric.cx));
    container_.setHeight(twipsFromHimetric(himetric.cy));
    control_.Resize();
    const SIZEL after = extent();
    if (after.cx != before.cx || after.cy != before.cy) viewChanged();
}

HRESULT STDMETHODCALLTYPE Embedding::SetExtent(DWORD aspect, SIZEL* size) {
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    requestSize(*size);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::GetExtent(DWORD aspect, SIZEL* size) {
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *size = extent();
    return S_OK;
}

// --- The client site and the container's sinks -----------------------------------

HRESULT STDMETHODCALLTYPE Embedding::SetClientSite(IOleClientSite* site) {
    container_.setSite(site);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = container_.site();
    if (*site) (*site)->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::Close(DWORD saveOption) {
    InPlaceDeactivate();
    if ((saveOption == OLECLOSE_SAVEIFDIRTY || saveOption == OLECLOSE_PROMPTSAVE) && container_.dirty() &&
        container_.site())
        container_.site()->SaveObject();
    if (adviseHolder_) adviseHolder_->SendOnClose();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::Advise(IAdviseSink* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    if (!adviseHolder_) {
        const HRESULT hr = CreateOleAdviseHolder(adviseHolder_.put());
        if (FAILED(hr)) return hr;
    }
    return adviseHolder_->Advise(sink, cookie);
}

HRESULT STDMETHODCALLTYPE Embedding::Unadvise(DWORD cookie) {
    if (!adviseHolder_) return OLE_E_NOCONNECTION;
    return adviseHolder_->Unadvise(cookie);
}

HRESULT STDMETHODCALLTYPE Embedding::EnumAdvise(IEnumSTATDATA** advises) {
    if (!advises) return E_POINTER;
    *advises = nullptr;
    if (!adviseHolder_) return S_OK;
    return adviseHolder_->EnumAdvise(advises);
}

HRESULT STDMETHODCALLTYPE Embedding::GetMiscStatus(DWORD, DWORD* status) {
    if (!status) return E_POINTER;
    *status = miscStatus();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::GetUserClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = identity().clsid;
    return S_OK;
}

// --- Verbs -------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE Embedding::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT) {
    if (!site) site = container_.site();
    switch (verb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_INPLACEACTIVATE: return activateInPlace(site, false);
        case OLEIVERB_UIACTIVATE: return activateInPlace(site, true);
        case OLEIVERB_HIDE:
            UIDeactivate();
            if (window_) ShowWindow(window_, SW_HIDE);
            return S_OK;
        case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
        default:
            // OLEIVERB_PROPERTIES among them: there are no property pages.
            return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
    }
}

HRESULT STDMETHODCALLTYPE Embedding::EnumVerbs(IEnumOLEVERB** verbs) {
    if (!verbs) return E_POINTER;
    *verbs = new (std::nothrow) VerbEnumerator();
    return *verbs ? S_OK : E_OUTOFMEMORY;
}

// --- IOleControl ---------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE Embedding::GetControlInfo(CONTROLINFO* info) {
    if (!info) return E_POINTER;
    // No mnemonics: the control takes no keyboard input of its own.
    info->cb = sizeof(CONTROLINFO);
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::OnAmbientPropertyChange(DISPID) {
    // The user mode (DISPID_AMBIENT_USERMODE, or DISPID_UNKNOWN for "any") is
    // the one ambient the control follows, and the core asks the container
    // for it on every put: a switch between design and run mode governs the
    // next put with nothing to refresh here. The face is the same in both.
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::FreezeEvents(BOOL freeze) {
    if (freeze)
        ++eventFreezes_;
    else if (eventFreezes_ > 0)
        --eventFreezes_;
    return S_OK;
}

}  // namespace tavrix::component
