#pragma once
// The container's side of the embedding tests: a client site with an
// in-place site over a window of the test's own, the window, and the message
// pump that lets windows paint.
#include <ocidl.h>
#include <oleidl.h>

#include "com_test_support.h"

namespace tavrix::test {

// A client site with an in-place site over a window of its own, and
// ambient properties that answer UserMode (or nothing, when ambients is off).
class Site final : public AmbientClientSite<IOleInPlaceSite> {
public:
    explicit Site(HWND window) : window_(window) {}
    bool ambients = true;
    RECT position{4, 6, 42, 44};
    int inPlaceActivations = 0, uiActivations = 0, uiDeactivations = 0, inPlaceDeactivations = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (answer<IOleClientSite>(iid, IID_IUnknown, object) || answer<IOleClientSite>(iid, IID_IOleClientSite, object) ||
            answer<IOleInPlaceSite>(iid, IID_IOleWindow, object) ||
            answer<IOleInPlaceSite>(iid, IID_IOleInPlaceSite, object) ||
            (ambients && answer<IDispatch>(iid, IID_IDispatch, object)))
            return S_OK;
        return E_NOINTERFACE;
    }
    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override {
        ++inPlaceActivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override {
        ++uiActivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT pos,
                                               LPRECT clip, LPOLEINPLACEFRAMEINFO) override {
        *frame = nullptr;
        *document = nullptr;
        *pos = position;
        *clip = position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override {
        ++uiDeactivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
        ++inPlaceDeactivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

private:
    HWND window_;
};


// A top-level window at the screen's corner, for the container's side.
class Form {
public:
    Form(const wchar_t* windowClass, int width, int height) {
        window_ = CreateWindowExW(0, windowClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form() {
        if (window_) DestroyWindow(window_);
    }
    HWND window() const { return window_; }
    void close() {
        DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
};

// Lets the thread's windows take their messages for a moment.
void pumpMessages();

}  // namespace tavrix::test
