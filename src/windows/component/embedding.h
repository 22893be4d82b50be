#pragma once
// The control as a container embeds it: the interfaces through which a form
// places the control, sizes it, draws it, activates it in its own window,
// tells it of ambient changes, wires it up in one call and saves it in a
// storage. One object of the control's, handed out by its QueryInterface and
// counting its references on it.
//
// Its methods live by interface: ole_object.cpp (IOleObject, IOleControl),
// view_object.cpp (IViewObject2), in_place.cpp (IOleInPlaceObject,
// IOleInPlaceActiveObject and the face window), quick_activate.cpp
// (IQuickActivate) and persist_storage.cpp (IPersistStorage).
//
// The size is the core's: a request for another extent goes to the control's
// container as the new size and the control's Resize puts it back, so the
// extent reported is always the control's 570 x 570 twips.
#include <ocidl.h>
#include <oleidl.h>

#include "control/tavrix.h"
#include "windows/owned.h"
#include "windows/component/site_container.h"

namespace tavrix::windows_platform::component {

// HIMETRIC (0.01 mm) from twips and back, rounded to the nearest as MulDiv does.
LONG himetricFromTwips(LONG twips);
LONG twipsFromHimetric(LONG himetric);

class Embedding final : public IOleObject,
                        public IOleControl,
                        public IViewObject2,
                        public IOleInPlaceObject,
                        public IOleInPlaceActiveObject,
                        public IQuickActivate,
                        public IPersistStorage {
public:
    // outer is the control's object: every query and reference goes to it.
    Embedding(IUnknown& outer, Tavrix& control, SiteContainer& container);
    Embedding(const Embedding&) = delete;
    Embedding& operator=(const Embedding&) = delete;
    virtual ~Embedding();

    // The interface for iid, or null when it is none of these.
    void* interfaceFor(REFIID iid);
    // Events pass while this is 0.
    const long& eventFreezes() const { return eventFreezes_; }
    // Drops the window, the sinks and the storage, as the object goes.
    void shutDown() noexcept;
    // The procedure of the face window's class.
    static LRESULT CALLBACK windowProcedureEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // IUnknown, the object's.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR application, LPCOLESTR document) override;
    HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* moniker) override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD reserved, IDataObject** data) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                                     LPCRECT position) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
    HRESULT STDMETHODCALLTYPE Update() override;
    HRESULT STDMETHODCALLTYPE IsUpToDate() override;
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* name) override;
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advises) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* palette) override;

    // IOleControl
    HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
    HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* message) override;
    HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
    HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override;

    // IViewObject2
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* target,
                                   HDC targetInfo, HDC dc, LPCRECTL bounds, LPCRECTL metafileBounds,
                                   BOOL(STDMETHODCALLTYPE* proceed)(ULONG_PTR), ULONG_PTR proceedArgument) override;
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colours) override;
    HRESULT STDMETHODCALLTYPE Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD freeze) override;
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* target, LPSIZEL size) override;

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;

    // IQuickActivate
    HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* container, QACONTROL* control) override;
    HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL size) override;
    HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL size) override;

    // IPersist, IPersistStorage
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE InitNew(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override;

private:
    // The extent asked for goes to the container, and the control's Resize
    // answers it.
    void requestSize(const SIZEL& himetric);
    SIZEL extent() const;
    void viewChanged();

    // In-place activation (in_place.cpp).
    HRESULT activateInPlace(IOleClientSite* site, bool uiActivate);
    HRESULT deactivateInPlace();
    HRESULT deactivateUI();
    bool makeWindow(HWND parent, const RECT& position);
    void destroyWindow();
    static LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    IUnknown& outer_;
    Tavrix& control_;
    SiteContainer& container_;
    ComRef<IOleAdviseHolder> adviseHolder_;
    ComRef<IAdviseSink> viewSink_;
    DWORD viewAspects_ = 0;
    DWORD viewFlags_ = 0;
    long eventFreezes_ = 0;

    ComRef<IOleInPlaceSite> inPlaceSite_;
    ComRef<IOleInPlaceFrame> frame_;
    ComRef<IOleInPlaceUIWindow> uiWindow_;
    HWND window_ = nullptr;
    bool uiActive_ = false;

    // IPersistStorage's: the storage held between Save and SaveCompleted, or
    // after InitNew and Load; none in hands-off state.
    ComRef<IStorage> storage_;
};

}  // namespace tavrix::windows_platform::component
