// The control's face drawn where the container wants it: into any device
// context, scaled to the rectangle given, and the advise sink told when the
// picture changes.
#include "windows/component/embedding.h"
#include "windows/component/error_info.h"
#include "windows/component/face_painter.h"

namespace tavrix::windows_platform::component {

// Tells the container's sink, if it asked for the content aspect, and has the control's own window
// repainted when there is one. The index -1 stands for the whole view.
void Embedding::viewChanged() {
    if (viewSink_ && (viewAspects_ & DVASPECT_CONTENT)) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
    // After its one notice the sink is released, and later changes reach only the window until
    // SetAdvise is called again.
    if (viewSink_ && (viewFlags_ & ADVF_ONLYONCE)) viewSink_ = {};
    // FALSE leaves the background unerased; the painting itself comes later, with the window's
    // next WM_PAINT.
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

// Only the content aspect is drawn, not an icon or a thumbnail. The target device and the continue
// callback are ignored, so a container cannot break off a drawing halfway.
HRESULT STDMETHODCALLTYPE Embedding::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                          LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                          ULONG_PTR) {
    return enterCom("IViewObject::Draw", [&]() -> HRESULT {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (!dc || !bounds) return E_INVALIDARG;
        const RECT place{bounds->left, bounds->top, bounds->right, bounds->bottom};
        return paintFace(dc, place) ? S_OK : E_FAIL;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::GetColorSet(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC,
                                                 LOGPALETTE** colours) {
    return enterCom("IViewObject::GetColorSet", [&]() -> HRESULT {
        if (!colours) return E_POINTER;
        *colours = nullptr;
        // A picture of its own colours, with no palette to realise.
        return aspect == DVASPECT_CONTENT ? S_FALSE : DV_E_DVASPECT;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::Freeze(DWORD, LONG, void*, DWORD* freeze) {
    return enterCom("IViewObject::Freeze", [&]() -> HRESULT {
        // Zeroed so that the caller is not left with a stray value that looks like a freeze key.
        if (freeze) *freeze = 0;
        return E_NOTIMPL;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::Unfreeze(DWORD) {
    // Freeze never hands out a key, so there is none to release here.
    return enterCom("IViewObject::Unfreeze", [] { return E_NOTIMPL; });
}

HRESULT STDMETHODCALLTYPE Embedding::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    return enterCom("IViewObject::SetAdvise", [&] {
        // There is room for one sink: a new one replaces the old, and null ends the notices and
        // clears the aspects and flags with it.
        viewSink_ = ComRef<IAdviseSink>::share(sink);
        viewAspects_ = sink ? aspects : 0;
        viewFlags_ = sink ? flags : 0;
        // Comes after the three fields are set, since viewChanged reads them. Combined with
        // ADVF_ONLYONCE, this first notice already uses up the registration.
        if (sink && (flags & ADVF_PRIMEFIRST)) viewChanged();
    });
}

HRESULT STDMETHODCALLTYPE Embedding::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    return enterCom("IViewObject::GetAdvise", [&] {
        if (aspects) *aspects = viewAspects_;
        if (flags) *flags = viewFlags_;
        // The caller gets a reference of its own, to be released by it. Each of the three out
        // pointers may be null.
        if (sink) *sink = newReference(viewSink_.get());
    });
}

HRESULT STDMETHODCALLTYPE Embedding::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    return enterCom("IViewObject2::GetExtent", [&]() -> HRESULT {
        if (!size) return E_POINTER;
        *size = SIZEL{};
        // The size is already zero at this point, so a refused aspect does not leave the caller an
        // undefined one.
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        *size = extent();
        return S_OK;
    });
}

}  // namespace tavrix::windows_platform::component
