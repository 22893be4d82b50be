// Quick activation: the container hands over its site and sinks in one call
// instead of the separate calls each would take.
#include <olectl.h>

#include <cstddef>

#include "windows/component/component_identity.h"
#include "windows/component/embedding.h"
#include "windows/component/error_info.h"
#include "windows/component/tavrix_object.h"

namespace tavrix::windows_platform::component {

namespace {

// Looks the point up by the interface the sink implements. The cookie is written by Advise alone,
// so when the object has no such point the cookie keeps the value the caller put there.
HRESULT connect(IUnknown& object, REFIID iid, IUnknown* sink, DWORD* cookie) {
    ComRef<IConnectionPointContainer> points;
    object.QueryInterface(IID_IConnectionPointContainer, points.putVoid());
    if (!points) return E_NOINTERFACE;
    ComRef<IConnectionPoint> point;
    const HRESULT hr = points->FindConnectionPoint(iid, point.put());
    if (FAILED(hr)) return hr;
    return point->Advise(sink, cookie);
}

}  // namespace

HRESULT STDMETHODCALLTYPE Embedding::QuickActivate(QACONTAINER* container, QACONTROL* control) {
    return enterCom("IQuickActivate::QuickActivate", [&]() -> HRESULT {
        if (!container || !control) return E_POINTER;
        // The fields used here lead every version of the structure.
        if (container->cbSize < offsetof(QACONTAINER, dwAmbientFlags) + sizeof(container->dwAmbientFlags) ||
            control->cbSize < sizeof(QACONTROL))
            return E_INVALIDARG;
        // Zeroed before any sink is connected, so a sink for which connect finds no point reads as
        // cookie 0, which is no connection.
        control->dwMiscStatus = 0;
        control->dwViewStatus = 0;
        control->dwEventCookie = 0;
        control->dwPropNotifyCookie = 0;
        control->dwPointerActivationPolicy = 0;
        // A container that does not answer the ambient UserMode through its
        // site's IDispatch has told it here.
        container_.setUserModeWithoutAmbients((container->dwAmbientFlags & QACONTAINER_USERMODE) != 0);
        // When pClientSite is null, userMode() goes by the flag stored just above.
        container_.setSite(container->pClientSite);
        // A container that passes no view sink leaves viewSink_ and its aspects as they were.
        if (container->pAdviseSink) {
            viewSink_ = ComRef<IAdviseSink>::share(container->pAdviseSink);
            viewAspects_ = DVASPECT_CONTENT;
            viewFlags_ = 0;
        }
        // The result is not passed on: a sink that finds no point does not fail the activation,
        // and the container can tell from the cookie.
        if (container->pUnkEventSink)
            connect(outer_, identity().eventInterface, container->pUnkEventSink, &control->dwEventCookie);
        if (container->pPropertyNotifySink)
            connect(outer_, IID_IPropertyNotifySink, container->pPropertyNotifySink, &control->dwPropNotifyCookie);
        // The same number that registration writes under MiscStatus\1, so a container learns the
        // same status from either source.
        control->dwMiscStatus = miscStatus();
        control->dwViewStatus = VIEWSTATUS_OPAQUE;
        return S_OK;
    });
}

// The size comes in HIMETRIC units, hundredths of a millimetre, as OLE extents do, and not in the
// twips that SiteContainer keeps.
HRESULT STDMETHODCALLTYPE Embedding::SetContentExtent(LPSIZEL size) {
    return enterCom("IQuickActivate::SetContentExtent", [&]() -> HRESULT {
        if (!size) return E_POINTER;
        requestSize(*size);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::GetContentExtent(LPSIZEL size) {
    return enterCom("IQuickActivate::GetContentExtent", [&]() -> HRESULT {
        if (!size) return E_POINTER;
        *size = extent();
        return S_OK;
    });
}

}  // namespace tavrix::windows_platform::component
