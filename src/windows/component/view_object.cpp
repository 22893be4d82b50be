// The control's face drawn where the container wants it: into any device
// context, scaled to the rectangle given, and the advise sink told when the
// picture changes.
#include "windows/component/embedding.h"
#include "windows/component/face_painter.h"

namespace tavrix::component {

void Embedding::viewChanged() {
    if (viewSink_ && (viewAspects_ & DVASPECT_CONTENT)) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
    if (viewSink_ && (viewFlags_ & ADVF_ONLYONCE)) viewSink_ = {};
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

HRESULT STDMETHODCALLTYPE Embedding::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                          LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                          ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc || !bounds) return E_INVALIDARG;
    const RECT place{bounds->left, bounds->top, bounds->right, bounds->bottom};
    return paintFace(dc, place) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE Embedding::GetColorSet(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC,
                                                 LOGPALETTE** colours) {
    if (!colours) return E_POINTER;
    *colours = nullptr;
    // A picture of its own colours, with no palette to realise.
    return aspect == DVASPECT_CONTENT ? S_FALSE : DV_E_DVASPECT;
}

HRESULT STDMETHODCALLTYPE Embedding::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    viewSink_ = ComRef<IAdviseSink>::share(sink);
    viewAspects_ = sink ? aspects : 0;
    viewFlags_ = sink ? flags : 0;
    if (sink && (flags & ADVF_PRIMEFIRST)) viewChanged();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    if (aspects) *aspects = viewAspects_;
    if (flags) *flags = viewFlags_;
    if (sink) *sink = ComRef<IAdviseSink>(viewSink_).detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *size = extent();
    return S_OK;
}

}  // namespace tavrix::component
