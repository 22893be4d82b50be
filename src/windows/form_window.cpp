#include "windows/form_window.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "windows/ansi_text.h"
#include "windows/boundary.h"
#include "windows/dib_pixels.h"
#include "windows/owned.h"
#include "windows/window_class.h"

namespace tavrix::windows_platform {

namespace {

constexpr wchar_t kWindowClass[] = L"TavrixFormWindow";
// Child identifiers stay clear of IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Escape.
constexpr int kFirstControlId = 100;

struct Frame {
    DWORD style;
    DWORD exStyle;
};

Frame frameOf(const AboutForm& form) {
    Frame frame{WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT};
    switch (form.border) {
        case FormBorder::FixedToolWindow:
            // A small title bar with only the close box, and no button on
            // the task bar; no thick frame, so no resizing.
            frame.exStyle |= WS_EX_TOOLWINDOW;
            break;
    }
    if (form.minButton) frame.style |= WS_MINIMIZEBOX;
    if (form.maxButton) frame.style |= WS_MAXIMIZEBOX;
    if (form.showInTaskbar) frame.exStyle |= WS_EX_APPWINDOW;
    return frame;
}

POINT startPosition(const AboutForm& form, int width, int height) {
    switch (form.startPosition) {
        case StartPosition::CenterScreen:
            return {(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
    }
    return {0, 0};
}

// The font of the controls that name none: the classic dialog font, whose
// narrow letters the labels' sizes were made for.
constexpr LabelFont kDialogFont{"MS Sans Serif", 8, false};

int pixels(Twips twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

COLORREF colorRef(Rgb colour) { return RGB(colour.r, colour.g, colour.b); }

using Brush = GdiObject<HBRUSH>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;
using Cursor = OwnedCursor;

Font makeFont(const LabelFont& font) {
    const int pixelsPerInch = GetDeviceCaps(WindowDc(nullptr).get(), LOGPIXELSY);
    // A negative height asks for the character height without the internal
    // leading, which is what a size in points measures.
    const int height = -static_cast<int>(std::lround(font.points * pixelsPerInch / 72.0));
    const std::wstring name = toWide(fromAnsi(font.name));
    return Font(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            name.c_str()));
}

// A top-down 32-bit DIB section with the picture's pixels.
Bitmap makeBitmap(const Picture& picture) {
    const std::int32_t width = picture.widthPixels();
    const std::int32_t height = picture.heightPixels();
    const std::vector<std::uint8_t> rgba = picture.rgbaPixels();
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return {};
    const BITMAPINFO info = topDownDib(width, height);
    void* bits = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return {};
    rgbaToBgra(rgba.data(), static_cast<std::uint8_t*>(bits), rgba.size(), true);
    GdiFlush();
    return bitmap;
}

// 'X' black, 'o' white, '.' transparent: the AND plane keeps the screen
// where it is set, the XOR plane then turns a pixel white.
Cursor makeCursor(const CursorImage& image, HINSTANCE module) {
    const int rowBytes = (image.width + 15) / 16 * 2;
    std::vector<BYTE> andPlane(static_cast<std::size_t>(rowBytes) * image.height, 0);
    std::vector<BYTE> xorPlane(andPlane.size(), 0);
    for (int y = 0; y < image.height && y < static_cast<int>(image.rows.size()); ++y) {
        const std::string_view row = image.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.width; ++x) {
            const char pixel = x < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x)] : '.';
            const std::size_t at = static_cast<std::size_t>(y) * rowBytes + x / 8;
            const auto bit = static_cast<BYTE>(0x80 >> (x % 8));
            if (pixel == '.') andPlane[at] |= bit;
            if (pixel == 'o') xorPlane[at] |= bit;
        }
    }
    return Cursor(CreateCursor(module, image.hotSpotX, image.hotSpotY, image.width, image.height, andPlane.data(),
                               xorPlane.data()));
}

// The thread's visible top-level windows that accept input now; the form
// takes it from them while it is open.
BOOL CALLBACK collectEnabled(HWND window, LPARAM list) {
    // Out of memory, the search stops: the windows found so far are disabled.
    return enterCallback<BOOL>("the thread's windows", FALSE, [&] {
        if (IsWindowVisible(window) && IsWindowEnabled(window))
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    });
}

class FormWindow {
public:
    FormWindow(const AboutForm& form, HINSTANCE module) : form_(form), module_(module) {}
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;
    ~FormWindow() {
        if (window_) DestroyWindow(window_);
        enableOthers();
    }

    void showModal() {
        // The box stays above the window it blocks, which gets the
        // activation back when the box closes.
        HWND active = GetActiveWindow();
        create(active ? GetAncestor(active, GA_ROOT) : nullptr);
        EnumThreadWindows(GetCurrentThreadId(), collectEnabled, reinterpret_cast<LPARAM>(&disabled_));
        for (HWND other : disabled_) EnableWindow(other, FALSE);
        ShowWindow(window_, SW_SHOWNORMAL);
        if (HWND first = GetNextDlgTabItem(window_, nullptr, FALSE)) SetFocus(first);
        UpdateWindow(window_);
        runLoop();
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        return enterCallback<LRESULT>(
            "form window", 0,
            [&] {
                if (message == WM_NCCREATE) {
                    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
                    self->window_ = window;
                    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
                }
                auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
                if (!self) return DefWindowProcW(window, message, w, l);
                return self->handle(window, message, w, l);
            },
            [&] { return messageDetail(message); });
    }

private:
    void create(HWND owner) {
        back_.reset(CreateSolidBrush(colorRef(form_.backColour)));
        const Frame frame = frameOf(form_);
        RECT outer{0, 0, pixels(form_.clientWidth), pixels(form_.clientHeight)};
        AdjustWindowRectEx(&outer, frame.style, FALSE, frame.exStyle);
        const int width = outer.right - outer.left;
        const int height = outer.bottom - outer.top;
        const POINT at = startPosition(form_, width, height);
        const std::wstring caption = toWide(form_.caption);
        CreateWindowExW(frame.exStyle, kWindowClass, caption.c_str(), frame.style, at.x, at.y, width, height, owner,
                        nullptr, module_, this);
        if (!window_) raise(err::OutOfMemory);

        // Created in the order of their tab indexes: the dialog manager's
        // Tab key and access keys follow the order of the children.
        std::vector<std::size_t> order(form_.controls.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return form_.controls[a].tabIndex < form_.controls[b].tabIndex;
        });
        children_.assign(form_.controls.size(), nullptr);
        cursors_.resize(form_.controls.size());
        for (std::size_t index : order) createControl(index);
    }

    void createControl(std::size_t index) {
        const FormControl& control = form_.controls[index];
        const bool clickable = control.onClick || control.closesForm;
        DWORD style = WS_CHILD | WS_VISIBLE;
        const wchar_t* windowClass = L"STATIC";
        std::wstring text = toWide(control.caption);
        int width = pixels(control.width);
        int height = pixels(control.height);
        Bitmap bitmap;
        switch (control.kind) {
            case FormControlKind::PictureBox:
                if (control.picture) bitmap = makeBitmap(*control.picture);
                if (bitmap) {
                    style |= SS_BITMAP;
                    width = control.picture->widthPixels();
                    height = control.picture->heightPixels();
                }
                text.clear();
                break;
            case FormControlKind::Label:
            case FormControlKind::LinkLabel:
                // A label's '&' is a character like any other.
                style |= SS_LEFT | SS_NOPREFIX;
                break;
            case FormControlKind::CommandButton:
                windowClass = L"BUTTON";
                style |= WS_TABSTOP | (isDefaultButton(index) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                break;
        }
        if (clickable && control.kind != FormControlKind::CommandButton) style |= SS_NOTIFY;
        const auto id = static_cast<INT_PTR>(kFirstControlId + index);
        HWND child = CreateWindowExW(0, windowClass, text.c_str(), style, pixels(control.left), pixels(control.top),
                                     width, height, window_, reinterpret_cast<HMENU>(id), module_, nullptr);
        if (!child) raise(err::OutOfMemory);
        children_[index] = child;

        fonts_.push_back(makeFont(control.font.name.empty() ? kDialogFont : control.font));
        HFONT font = fonts_.back() ? fonts_.back().get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (bitmap) {
            SendMessageW(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
            bitmaps_.push_back(std::move(bitmap));
        }
        if (control.mousePointer) cursors_[index] = makeCursor(*control.mousePointer, module_);
    }

    // Enter clicks the form's first command button.
    std::size_t defaultButton() const {
        for (std::size_t i = 0; i < form_.controls.size(); ++i)
            if (form_.controls[i].kind == FormControlKind::CommandButton) return i;
        return form_.controls.size();
    }
    bool isDefaultButton(std::size_t index) const { return index == defaultButton(); }

    std::size_t indexOf(HWND child) const {
        const auto found = std::find(children_.begin(), children_.end(), child);
        return static_cast<std::size_t>(found - children_.begin());
    }

    void runLoop() {
        MSG message;
        while (!closed_) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == -1) break;
            if (got == 0) {
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (!IsDialogMessageW(window_, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        close();
    }

    void click(std::size_t index) {
        if (index >= form_.controls.size()) return;
        const FormControl& control = form_.controls[index];
        // A click that fails looks like a shell that opened nothing, which is
        // how such a failure shows anyway; the form still closes if it should.
        try {
            if (control.onClick) control.onClick();
        } catch (...) {
        }
        if (control.closesForm) close();
    }

    // The other windows take input again before the box goes, so that the
    // system hands the activation back to the window that had it.
    void close() {
        if (!window_) return;
        closed_ = true;
        enableOthers();
        HWND window = window_;
        window_ = nullptr;
        DestroyWindow(window);
    }

    void enableOthers() {
        for (HWND other : disabled_)
            if (IsWindow(other)) EnableWindow(other, TRUE);
        disabled_.clear();
    }

    // Each message the box answers itself; the others, and those its
    // handler leaves (no answer), go to the default procedure.
    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) {
        std::optional<LRESULT> answer;
        switch (message) {
            case WM_COMMAND: answer = onCommand(w, l); break;
            case DM_GETDEFID: answer = defaultButtonId(); break;
            case WM_CLOSE:
                close();
                answer = 0;
                break;
            case WM_DESTROY:
                closed_ = true;
                enableOthers();
                break;
            case WM_NCDESTROY:
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                window_ = nullptr;
                break;
            case WM_ERASEBKGND: answer = eraseBackground(window, reinterpret_cast<HDC>(w)); break;
            case WM_CTLCOLORSTATIC: answer = labelColours(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l)); break;
            case WM_SETCURSOR: answer = setCursor(reinterpret_cast<HWND>(w), LOWORD(l)); break;
            case WM_ACTIVATE: answer = activate(window, LOWORD(w)); break;
            default: break;
        }
        return answer ? *answer : DefWindowProcW(window, message, w, l);
    }

    LRESULT onCommand(WPARAM w, LPARAM l) {
        const int id = LOWORD(w);
        if (id == IDCANCEL) {
            close();
        } else if (id == IDOK && l == 0) {
            click(defaultButton());
        } else if (HIWORD(w) == BN_CLICKED && id >= kFirstControlId) {
            // STN_CLICKED is the same code, from a label that notifies.
            click(static_cast<std::size_t>(id - kFirstControlId));
        }
        return 0;
    }

    LRESULT defaultButtonId() const {
        const std::size_t button = defaultButton();
        if (button == form_.controls.size()) return 0;
        return MAKELRESULT(kFirstControlId + button, DC_HASDEFID);
    }

    LRESULT eraseBackground(HWND window, HDC dc) const {
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, back_.get());
        return 1;
    }

    // A label's text in its colour on the form's background.
    std::optional<LRESULT> labelColours(HDC dc, HWND label) const {
        const std::size_t index = indexOf(label);
        if (index == form_.controls.size()) return std::nullopt;
        SetTextColor(dc, colorRef(form_.controls[index].foreColour));
        SetBkColor(dc, colorRef(form_.backColour));
        return reinterpret_cast<LRESULT>(back_.get());
    }

    std::optional<LRESULT> setCursor(HWND child, WORD hitTest) const {
        const std::size_t index = indexOf(child);
        if (hitTest != HTCLIENT || index >= cursors_.size() || !cursors_[index]) return std::nullopt;
        SetCursor(cursors_[index].get());
        return TRUE;
    }

    // Focus goes back where it was when the box is activated again.
    std::optional<LRESULT> activate(HWND window, WORD state) {
        if (state == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window, focus)) focus_ = focus;
        } else if (focus_ && IsWindow(focus_)) {
            SetFocus(focus_);
            return 0;
        }
        return std::nullopt;
    }

    const AboutForm& form_;
    HINSTANCE module_;
    HWND window_ = nullptr;
    HWND focus_ = nullptr;
    bool closed_ = false;
    Brush back_;
    std::vector<HWND> children_;  // by the index of the form's control
    std::vector<Font> fonts_;
    std::vector<Bitmap> bitmaps_;
    std::vector<Cursor> cursors_;  // by the index of the form's control
    std::vector<HWND> disabled_;
};

// Registered once for the process, at the first form shown on any thread,
// and removed as the module that holds this code is unloaded.
ProcessWindowClass g_formClass{kWindowClass, &FormWindow::procedure, 0};

}  // namespace

void showFormModal(const AboutForm& form) {
    if (!g_formClass.ensureRegistered()) raise(err::OutOfMemory);
    FormWindow window(form, ProcessWindowClass::module());
    window.showModal();
}

}  // namespace tavrix::windows_platform
