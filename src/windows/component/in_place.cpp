// The control active in place: a child window of the container's window
// that shows the face, placed where the container says, and the container's
// frame told when the control is the active object.
//
// The face shows at run time as well as at design time. The control has no
// other look, and a tag control without one would be an invisible spot on
// its user's form; showing it costs nothing.
#include <utility>

#include "windows/component/component_module.h"
#include "windows/component/embedding.h"
#include "windows/component/error_info.h"
#include "windows/component/face_painter.h"
#include "windows/window_class.h"

namespace tavrix::windows_platform::component {

namespace {

// Registered once for the process, at the first activation on any thread,
// and removed as the component is unloaded.
ProcessWindowClass g_faceClass{L"KoratelTavrix3Face", &Embedding::windowProcedureEntry,
                                                  CS_HREDRAW | CS_VREDRAW};

}  // namespace

bool Embedding::makeWindow(HWND parent, const RECT& position) {
    if (!g_faceClass.ensureRegistered()) return false;
    window_ = CreateWindowExW(0, g_faceClass.name(), L"", WS_CHILD | WS_CLIPSIBLINGS, position.left, position.top,
                              position.right - position.left, position.bottom - position.top, parent, nullptr,
                              moduleHandle(), this);
    return window_ != nullptr;
}

void Embedding::destroyWindow() {
    if (!window_) return;
    DestroyWindow(std::exchange(window_, nullptr));
}

LRESULT CALLBACK Embedding::windowProcedureEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return enterCallback<LRESULT>(
        "face window", 0, [&] { return windowProcedure(window, message, wParam, lParam); },
        [&] { return messageDetail(message); });
}

LRESULT Embedding::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Embedding*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND: return 1;  // the face covers the whole window
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            paintFace(dc, client);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_MOUSEACTIVATE:
            // A click makes the control the container's active object, as a
            // click on any control of a form does.
            if (self && !self->uiActive_) self->activateInPlace(nullptr, true);
            return MA_ACTIVATE;
        case WM_NCDESTROY:
            if (self) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HRESULT Embedding::activateInPlace(IOleClientSite* site, bool uiActivate) {
    if (!window_) {
        if (!site) return E_UNEXPECTED;
        ComRef<IOleInPlaceSite> inPlaceSite;
        site->QueryInterface(IID_IOleInPlaceSite, inPlaceSite.putVoid());
        if (!inPlaceSite) return E_NOINTERFACE;
        if (inPlaceSite->CanInPlaceActivate() != S_OK) return E_FAIL;
        HRESULT hr = inPlaceSite->OnInPlaceActivate();
        if (FAILED(hr)) return hr;
        HWND parent = nullptr;
        RECT position{}, clip{};
        OLEINPLACEFRAMEINFO frameInfo{};
        frameInfo.cb = sizeof(frameInfo);
        ComRef<IOleInPlaceFrame> frame;
        ComRef<IOleInPlaceUIWindow> uiWindow;
        hr = inPlaceSite->GetWindow(&parent);
        if (SUCCEEDED(hr))
            hr = inPlaceSite->GetWindowContext(frame.put(), uiWindow.put(), &position, &clip, &frameInfo);
        if (FAILED(hr) || !makeWindow(parent, position)) {
            inPlaceSite->OnInPlaceDeactivate();
            return FAILED(hr) ? hr : E_FAIL;
        }
        inPlaceSite_ = std::move(inPlaceSite);
        frame_ = std::move(frame);
        uiWindow_ = std::move(uiWindow);
    }
    ShowWindow(window_, SW_SHOWNA);
    if (uiActivate && !uiActive_) {
        uiActive_ = true;
        inPlaceSite_->OnUIActivate();
        // No menus and no tools: the control asks for no border space.
        if (frame_) {
            frame_->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
            frame_->SetBorderSpace(nullptr);
        }
        if (uiWindow_) {
            uiWindow_->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
            uiWindow_->SetBorderSpace(nullptr);
        }
    }
    return S_OK;
}

HRESULT Embedding::deactivateInPlace() {
    if (!inPlaceSite_) return S_OK;
    deactivateUI();
    destroyWindow();
    const ComRef<IOleInPlaceSite> site = std::move(inPlaceSite_);
    inPlaceSite_ = {};
    frame_ = {};
    uiWindow_ = {};
    site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT Embedding::deactivateUI() {
    if (!uiActive_) return S_OK;
    uiActive_ = false;
    if (uiWindow_) uiWindow_->SetActiveObject(nullptr, nullptr);
    if (frame_) frame_->SetActiveObject(nullptr, nullptr);
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::GetWindow(HWND* window) {
    return enterCom("IOleWindow::GetWindow", [&]() -> HRESULT {
        if (!window) return E_POINTER;
        *window = window_;
        return window_ ? S_OK : E_FAIL;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::ContextSensitiveHelp(BOOL) {
    return enterCom("IOleWindow::ContextSensitiveHelp", [] { return E_NOTIMPL; });
}

HRESULT STDMETHODCALLTYPE Embedding::InPlaceDeactivate() {
    return enterCom("IOleInPlaceObject::InPlaceDeactivate", [&] { return deactivateInPlace(); });
}

HRESULT STDMETHODCALLTYPE Embedding::UIDeactivate() {
    return enterCom("IOleInPlaceObject::UIDeactivate", [&] { return deactivateUI(); });
}

HRESULT STDMETHODCALLTYPE Embedding::SetObjectRects(LPCRECT position, LPCRECT) {
    return enterCom("IOleInPlaceObject::SetObjectRects", [&]() -> HRESULT {
        if (!position) return E_POINTER;
        if (!window_) return OLE_E_NOT_INPLACEACTIVE;
        // The container places the window; the face fills what it is given, as
        // Draw fills its rectangle, and the extent reported stays the control's.
        MoveWindow(window_, position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::ReactivateAndUndo() {
    return enterCom("IOleInPlaceObject::ReactivateAndUndo", [] { return INPLACE_E_NOTUNDOABLE; });
}

HRESULT STDMETHODCALLTYPE Embedding::TranslateAccelerator(LPMSG) {
    // No keys of its own.
    return enterCom("IOleInPlaceActiveObject::TranslateAccelerator", [] { return S_FALSE; });
}

HRESULT STDMETHODCALLTYPE Embedding::OnFrameWindowActivate(BOOL) {
    return enterCom("IOleInPlaceActiveObject::OnFrameWindowActivate", [] { return S_OK; });
}

HRESULT STDMETHODCALLTYPE Embedding::OnDocWindowActivate(BOOL) {
    return enterCom("IOleInPlaceActiveObject::OnDocWindowActivate", [] { return S_OK; });
}

HRESULT STDMETHODCALLTYPE Embedding::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
    return enterCom("IOleInPlaceActiveObject::ResizeBorder", [] { return S_OK; });
}

HRESULT STDMETHODCALLTYPE Embedding::EnableModeless(BOOL) {
    return enterCom("IOleInPlaceActiveObject::EnableModeless", [] { return S_OK; });
}

}  // namespace tavrix::windows_platform::component
