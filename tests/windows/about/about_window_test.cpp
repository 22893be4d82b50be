// The About box as a Win32 window, opened by the control's ShowAbout on the
// Windows platform. The test plays the user from inside the box's own modal
// loop: a thread timer, which only that loop dispatches, finds the box and
// looks at it, clicks, types, and closes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "about/about_form.h"
#include "base/rgba_picture.h"
#include "control/tavrix.h"
#include "platform/platform.h"
#include "support/fake_pictures.h"
#include "support/fake_platform.h"
#include "windows/win32_file_access.h"
#include "windows/win32_host_ui.h"
#include "windows/win32_temp_files.h"

namespace tavrix {
namespace {

// Used both to find the box among the thread's windows and to check its title, so a change of the
// caption makes every test here miss the box.
const std::wstring kCaption = L"About Tavrix 3.0 beta 2";

using test::EmptyPictureLoader;
using test::NoComponents;

// The Windows platform, with a URL opener that records instead of starting
// a browser.
struct WindowsControl {
    // Members are built in the order they are declared, so the parts must stand before platform,
    // and platform before control.
    windows_platform::Win32FileAccess files;
    windows_platform::Win32TempFiles tempFiles;
    EmptyPictureLoader pictureLoader;
    NoComponents components;
    windows_platform::Win32HostUI ui;
    test::RecordingUrlOpener urls;
    Platform platform{files, tempFiles, pictureLoader, components, ui, urls};
    Tavrix control{platform};
    WindowsControl() { control.InitProperties(); }
};

std::wstring windowText(HWND window) {
    // Longer text is cut to 511 characters, which leaves ample room for the longest label checked
    // here.
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Passed to EnumThreadWindows, with the vector's address in found. Returning TRUE keeps the
// enumeration going after a match, so that a second box would be counted too.
BOOL CALLBACK collectBoxes(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && windowText(window) == kCaption)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// Looks only at windows of the calling thread, the one that called ShowAbout. With no box it
// records a failure and returns null; with several it records a failure and returns the first.
HWND theBox() {
    std::vector<HWND> boxes;
    EnumThreadWindows(GetCurrentThreadId(), collectBoxes, reinterpret_cast<LPARAM>(&boxes));
    EXPECT_EQ(boxes.size(), 1u) << "one About box showing";
    return boxes.empty() ? nullptr : boxes.front();
}

// The box's children in the order of the window list, which is the order
// the dialog manager walks.
std::vector<HWND> childrenOf(HWND box) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
    return children;
}

RECT clientRectOf(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // Converts from screen to the parent's client coordinates. A RECT is laid out as two POINTs,
    // hence the count of 2.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// What the user does while the box is open, and whether ShowAbout has
// returned meanwhile.
std::function<void(HWND)> user;
// Lets play tell a modal ShowAbout from one that opened the box and came straight back.
bool showAboutReturned = false;
// Set by play. Once ShowAbout has returned, the handle no longer names a window and serves only
// for comparing.
HWND lastBox = nullptr;
UINT_PTR giveUpTimer = 0;

// Runs when the box outlives the user's steps by ten seconds, and destroys it so that the failure
// is reported instead of the suite hanging.
void CALLBACK giveUp(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (lastBox && IsWindow(lastBox)) {
        ADD_FAILURE() << "the About box is still open";
        DestroyWindow(lastBox);
    }
}

void CALLBACK play(HWND, UINT, UINT_PTR timer, DWORD) {
    // A timer repeats until it is killed. Killing it first keeps the steps from being played again
    // if they let messages through.
    KillTimer(nullptr, timer);
    lastBox = theBox();
    EXPECT_FALSE(showAboutReturned) << "ShowAbout waits while the box is open";
    // Nothing may unwind through the system's frames that called this timer.
    try {
        if (lastBox && user) user(lastBox);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the user's steps threw: " << e.what();
    }
    // A box that the user's last step did not close ends the test anyway.
    giveUpTimer = SetTimer(nullptr, 0, 10000, giveUp);
}

// ShowAbout with the user's steps; the box it showed.
HWND showAbout(Tavrix& control, std::function<void(HWND)> steps) {
    // A timer callback has no argument for the caller's data, so the steps reach play through
    // these globals.
    user = std::move(steps);
    showAboutReturned = false;
    lastBox = nullptr;
    // Must be set before the call below, which does not return until the box is closed.
    const UINT_PTR playTimer = SetTimer(nullptr, 0, 10, play);
    control.ShowAbout();
    showAboutReturned = true;
    // Neither may fire in a later test's box.
    KillTimer(nullptr, playTimer);
    KillTimer(nullptr, giveUpTimer);
    // The steps may capture the calling test's locals by reference, so they are not kept beyond
    // this call.
    user = nullptr;
    EXPECT_NE(lastBox, nullptr) << "the box was shown";
    EXPECT_FALSE(IsWindow(lastBox)) << "the box is gone when ShowAbout returns";
    return lastBox;
}

// Children by what they are, so that a box laid out wrongly still closes.
HWND okButton(HWND box) { return FindWindowExW(box, nullptr, L"Button", nullptr); }
HWND theLink(HWND box) {
    // Widens each char by itself, which is right for a host name in ASCII.
    const std::wstring host(kMakerHostName.begin(), kMakerHostName.end());
    return FindWindowExW(box, nullptr, L"Static", host.c_str());
}

// SendMessageW returns only after the button has handled the click.
void clickOK(HWND box) { SendMessageW(okButton(box), BM_CLICK, 0, 0); }

// Sends the messages straight to the child, at a point 2 pixels inside it. Windows does no hit
// test on this path, so even a child that lets the mouse through receives them.
void clickOn(HWND child) {
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// The expected class of a child window and its place in the box's client area.
struct Child {
    const wchar_t* className;
    int left, top, width, height;  // pixels: the twips of the form over 15
};

// The checks run inside the modal loop. An ASSERT that fails there leaves only the lambda, so
// clickOK is not reached and it is giveUp that closes the box. The pixel sizes hold for a screen
// at 96 pixels an inch, where 15 twips make a pixel: 3435 / 15 = 229.
TEST(AboutWindow, ShowsTheFormsWindowAndControls) {
    WindowsControl windows;
    showAbout(windows.control, [](HWND box) {
        EXPECT_EQ(windowText(box), kCaption);
        const auto style = static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE));
        // WS_CAPTION is made of two bits, so the masked value is compared with the whole; a plain
        // truth test would pass with either bit alone.
        EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
        EXPECT_TRUE(style & WS_SYSMENU) << "a close box";
        EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) << "fixed, no minimise or maximise";
        EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW) << "the small title bar, off the task bar";
        EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);

        RECT client;
        GetClientRect(box, &client);
        EXPECT_EQ(client.right, 229) << "3435 twips";
        EXPECT_EQ(client.bottom, 189) << "2835 twips";
        RECT frame;
        GetWindowRect(box, &frame);
        // Dividing by 2.0 keeps half pixels, and the tolerance allows for sizes that cannot be
        // centred exactly: a frame from 842 to 1077 on a screen 1920 wide has its middle at 959.5,
        // not 960.
        EXPECT_NEAR((frame.left + frame.right) / 2.0, GetSystemMetrics(SM_CXSCREEN) / 2.0, 1.0);
        EXPECT_NEAR((frame.top + frame.bottom) / 2.0, GetSystemMetrics(SM_CYSCREEN) / 2.0, 1.0);

        // In the order of their tab indexes: Picture1, Label1, cmdOK,
        // lblDescription, lblWeb.
        const Child expected[] = {
            {L"Static", 30, 11, 170, 34}, {L"Static", 5, 100, 216, 53}, {L"Button", 156, 160, 69, 25},
            {L"Static", 4, 64, 216, 30},  {L"Static", 5, 160, 103, 16},
        };
        const std::vector<HWND> children = childrenOf(box);
        // Stops here on a wrong count, because the lines below index both the table and the
        // children by position.
        ASSERT_EQ(children.size(), std::size(expected));
        for (std::size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            const RECT rect = clientRectOf(children[i]);
            EXPECT_EQ(className(children[i]), expected[i].className);
            EXPECT_EQ(rect.left, expected[i].left);
            EXPECT_EQ(rect.top, expected[i].top);
            EXPECT_EQ(rect.right - rect.left, expected[i].width);
            EXPECT_EQ(rect.bottom - rect.top, expected[i].height);
        }
        HWND label1 = children[1], ok = children[2], description = children[3], web = children[4];
        EXPECT_EQ(windowText(label1),
                  L"Koratel Tavrix 3.0 beta 2 is a freeware ID3v1.1 reader/writer, a ID3v2 reader and a MPEG-info "
                  L"reader. See readme.txt and website for more info.");
        const std::wstring product = L"Koratel Tavrix 3.0 beta 2";
        EXPECT_EQ(windowText(description).rfind(product + std::wstring(15, L' ') + L"Copyright", 0), 0u);
        EXPECT_EQ(windowText(ok), L"&OK");
        EXPECT_EQ(windowText(web), std::wstring(kMakerHostName.begin(), kMakerHostName.end()));

        // The button is the one stop of the Tab key, has the focus, and is
        // the default of the Enter key.
        EXPECT_EQ(GetFocus(), ok);
        EXPECT_EQ(GetNextDlgTabItem(box, nullptr, FALSE), ok);
        // The search wraps round, so getting OK again when starting from OK shows that no other
        // control is a tab stop.
        EXPECT_EQ(GetNextDlgTabItem(box, ok, FALSE), ok);
        EXPECT_TRUE(SendMessageW(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);

        // Verdana 8.25 points is 11 pixels high at 96 pixels an inch.
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
        ReleaseDC(nullptr, screen);
        for (HWND verdana : {description, web}) {
            LOGFONTW font{};
            ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(verdana, WM_GETFONT, 0, 0)), sizeof(font), &font),
                      0);
            EXPECT_STREQ(font.lfFaceName, L"Verdana");
            // 8.25 x 96 / 72 = 11. The minus sign means the height of the characters, without the
            // internal leading that a positive cell height includes.
            EXPECT_EQ(font.lfHeight, -11);
            EXPECT_EQ(font.lfUnderline != 0, verdana == web);
        }

        // Text colours, on the form's light grey.
        HDC dc = CreateCompatibleDC(nullptr);
        // Asks the box for the colours as a static control does before it paints: the handler sets
        // the text colour in the device context it is given and returns the background brush. A
        // memory context is enough, since nothing is drawn.
        for (const auto& [label, colour] : {std::pair{label1, RGB(0, 0, 0)}, std::pair{description, RGB(0, 0, 0)},
                                            std::pair{web, RGB(0, 0, 255)}}) {
            const auto brush = reinterpret_cast<HBRUSH>(
                SendMessageW(box, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
            EXPECT_EQ(GetTextColor(dc), colour);
            LOGBRUSH fill{};
            ASSERT_NE(GetObjectW(brush, sizeof(fill), &fill), 0);
            EXPECT_EQ(fill.lbColor, RGB(192, 192, 192));
        }
        DeleteDC(dc);
        clickOK(box);
    });
}

// The bit of a 32 x 64 monochrome cursor mask at x, y: the AND plane above,
// the XOR plane below.
bool maskBit(const std::vector<BYTE>& mask, int x, int y) { return mask[y * 4 + x / 8] & (0x80 >> (x % 8)); }

// Checks the cursor's shape by its pixels, then that clicks reach the URL recorder. The steps
// capture windows by reference, which works because showAbout returns before it goes out of scope.
TEST(AboutWindow, TheLinkHasTheHandAndOpensThePageEachTimeItIsClicked) {
    WindowsControl windows;
    showAbout(windows.control, [&windows](HWND box) {
        HWND web = theLink(box), logo = GetWindow(box, GW_CHILD);
        ASSERT_TRUE(web && logo);
        // The low word is the hit-test code and the high word the mouse message, as Windows packs
        // them for WM_SETCURSOR.
        const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
        // The message goes to the box with the child as wParam, the way a child's default
        // procedure passes it up to its parent.
        EXPECT_TRUE(SendMessageW(box, WM_SETCURSOR, reinterpret_cast<WPARAM>(web), overClient));
        HCURSOR hand = GetCursor();
        EXPECT_NE(hand, LoadCursorA(nullptr, IDC_ARROW));
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(hand, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, 7u) << "the tip of the finger";
        EXPECT_EQ(info.yHotspot, 0u);
        // A monochrome cursor has no colour bitmap. Its mask is then twice as high, with the AND
        // plane over the XOR plane, hence 32 x 64 below.
        EXPECT_EQ(info.hbmColor, nullptr) << "black, white and transparent";
        BITMAP planes{};
        GetObjectW(info.hbmMask, sizeof(planes), &planes);
        EXPECT_EQ(planes.bmWidth, 32);
        EXPECT_EQ(planes.bmHeight, 64);
        // A row of 32 one-bit pixels takes 4 bytes, and there are 64 rows.
        std::vector<BYTE> mask(4 * 64);
        GetBitmapBits(info.hbmMask, static_cast<LONG>(mask.size()), mask.data());
        // AND 0 with XOR 0 draws black, 0 with 1 white, and 1 with 0 leaves the screen as it is.
        // The XOR bit of a pixel lies 32 rows further down: for 7, 1 it is row 33, so byte 33 x 4
        // + 0 = 132, bit 0x80 >> 7 = 1.
        EXPECT_TRUE(!maskBit(mask, 7, 0) && !maskBit(mask, 7, 32)) << "the tip's outline: black";
        EXPECT_TRUE(!maskBit(mask, 7, 1) && maskBit(mask, 7, 33)) << "inside the finger: white";
        EXPECT_TRUE(maskBit(mask, 0, 0) && !maskBit(mask, 0, 32)) << "beside the finger: transparent";
        EXPECT_TRUE(maskBit(mask, 31, 31) && !maskBit(mask, 31, 63));
        // GetIconInfo makes new bitmaps that the caller must delete; hbmColor is null here, so the
        // mask is the only one.
        DeleteObject(info.hbmMask);

        // The controls that do nothing on a click let the mouse through to
        // the form, which keeps the arrow.
        EXPECT_EQ(SendMessageW(logo, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
        SendMessageW(box, WM_SETCURSOR, reinterpret_cast<WPARAM>(box), overClient);
        // System cursors are shared, so loading the arrow again gives the same handle and the two
        // can be compared.
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));

        for (int i = 0; i < 3; ++i) clickOn(web);
        EXPECT_EQ(windows.urls.opened, std::vector<std::string>(3, std::string(kMakerWebAddress)));
        EXPECT_TRUE(IsWindowVisible(box)) << "the box stays open";
        // clickOn goes round the hit test, so this shows that the logo itself does nothing even
        // when a click does reach it.
        clickOn(logo);
        EXPECT_EQ(windows.urls.opened.size(), 3u) << "only the link opens the page";
        clickOK(box);
    });
    // Checked again after the close, so that closing the box does not open the page either.
    EXPECT_EQ(windows.urls.opened.size(), 3u);
}

// One way to close the box: a label for the failure trace, and the step itself, which gets the box
// and its OK button.
struct Closing {
    const char* way;
    std::function<void(HWND box, HWND ok)> act;
};

// In the Alt+O entry, bit 29 of lParam says that Alt is held down, which is what marks the
// character as an access key.
TEST(AboutWindow, ClosesByEachWayAndShowsANewBoxEachTime) {
    // Keys are posted: they reach the box through its loop, as typed keys do.
    const Closing ways[] = {
        {"the OK button", [](HWND, HWND ok) { SendMessageW(ok, BM_CLICK, 0, 0); }},
        {"Enter", [](HWND, HWND ok) { PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 1); }},
        {"Escape", [](HWND, HWND ok) { PostMessageW(ok, WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"Alt+O, the access key", [](HWND, HWND ok) { PostMessageW(ok, WM_SYSCHAR, 'o', 1 | (1 << 29)); }},
        {"the close box", [](HWND box, HWND) { SendMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"WM_CLOSE", [](HWND box, HWND) { PostMessageW(box, WM_CLOSE, 0, 0); }},
    };
    // One control serves all the ways, so each later round also shows that the box can be opened
    // again after the way before it.
    WindowsControl windows;
    std::vector<HWND> boxes;
    for (const Closing& closing : ways) {
        SCOPED_TRACE(closing.way);
        boxes.push_back(showAbout(windows.control, [&closing](HWND box) {
            EXPECT_EQ(childrenOf(box).size(), 5u) << "a box in its starting state";
            EXPECT_EQ(GetFocus(), okButton(box));
            closing.act(box, okButton(box));
        }));
        // Compares handle values only, since the earlier windows are gone. In the first round
        // there is nothing to compare and the loop does not run.
        for (std::size_t i = 0; i + 1 < boxes.size(); ++i) EXPECT_NE(boxes[i], boxes.back()) << "a new window";
    }
    EXPECT_TRUE(windows.urls.opened.empty());
}

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcW(window, message, w, l);
}

// Two top-level windows stand in for a host's forms: one active when the box opens, and one that
// is not, to show that the box disables more than its owner.
TEST(AboutWindow, TheHostsWindowsTakeNoInputWhileTheBoxIsOpen) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TavrixTestHostForm";
    RegisterClassW(&windowClass);
    HWND host = CreateWindowExW(0, windowClass.lpszClassName, L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                200, nullptr, nullptr, windowClass.hInstance, nullptr);
    HWND other = CreateWindowExW(0, windowClass.lpszClassName, L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10,
                                 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_TRUE(host && other);
    // The other window was created last and may have taken the activation, while the owner check
    // below needs host to be the active one.
    SetActiveWindow(host);
    ASSERT_EQ(GetActiveWindow(), host);

    WindowsControl windows;
    showAbout(windows.control, [&](HWND box) {
        EXPECT_FALSE(IsWindowEnabled(host));
        EXPECT_FALSE(IsWindowEnabled(other));
        EXPECT_TRUE(IsWindowEnabled(box));
        EXPECT_EQ(GetWindow(box, GW_OWNER), host) << "kept above the window that was active";
        clickOK(box);
    });
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_EQ(GetActiveWindow(), host) << "the host's window is active again";

    // A quit message that arrives meanwhile closes the box and stays for
    // the host's loop.
    showAbout(windows.control, [](HWND) { PostQuitMessage(3); });
    MSG quit;
    // Takes the quit message out of the queue, as the host's loop would. Left there, it would end
    // the next message loop that runs on this thread.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(host));

    // The windows go first, because a class cannot be unregistered while a window of it exists.
    DestroyWindow(other);
    DestroyWindow(host);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

// The window as drawn, 24-bit, rows from the bottom as a BMP file holds them.
struct Capture {
    int width = 0, height = 0, stride = 0;
    std::vector<BYTE> bits;
    // The top row is stored last, so y is flipped: in a capture 10 rows high, y = 0 reads row 9. A
    // pixel's bytes are blue, green, red. x and y must lie inside the capture, as nothing checks
    // them.
    COLORREF at(int x, int y) const {
        const BYTE* p = &bits[static_cast<std::size_t>(height - 1 - y) * stride + x * 3];
        return RGB(p[2], p[1], p[0]);
    }
};

// Copies the whole window with its title bar and borders, so 0, 0 is the corner of the frame and
// not of the client area.
Capture capture(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    Capture shot;
    shot.width = frame.right - frame.left;
    shot.height = frame.bottom - frame.top;
    // Rows of a DIB are padded to a multiple of 4 bytes: 235 pixels take 705 bytes, and (705 + 3)
    // / 4 * 4 = 708.
    shot.stride = (shot.width * 3 + 3) / 4 * 4;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shot.width;
    // A positive height asks for rows from the bottom up, the order that Capture::at and the BMP
    // file both rely on.
    info.bmiHeader.biHeight = shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // Kept to be selected back below, since a bitmap cannot be deleted while it is selected into a
    // device context.
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HDC windowDC = GetWindowDC(window);
    BitBlt(dc, 0, 0, shot.width, shot.height, windowDC, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDC);
    // GDI may hold back drawing calls in a batch; they must be carried out before the bits are
    // read straight from memory.
    GdiFlush();
    // Copied now because the section's memory goes with the bitmap.
    shot.bits.assign(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + shot.stride * shot.height);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return shot;
}

// Returns void because ASSERT_NE needs that. When the file cannot be opened, the failure is
// recorded and only this function is left; the calling test goes on.
void writeBmp(const Capture& shot, const char* path) {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = shot.width;
    header.biHeight = shot.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(shot.bits.size());
    file.bfType = 0x4d42;  // "BM"
    // The pixels follow both headers directly: 14 + 40 = 54 bytes into the file.
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + header.biSizeImage;
    FILE* out = std::fopen(path, "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&header, sizeof(header), 1, out);
    std::fwrite(shot.bits.data(), 1, shot.bits.size(), out);
    std::fclose(out);
}

// Compares a capture of the box with the logo's own pixels. The capture is saved first, so there
// is a picture to look at when a check below fails.
TEST(AboutWindow, DrawsTheLogoAndTheBlueLink) {
    WindowsControl windows;
    showAbout(windows.control, [](HWND box) {
        // RDW_UPDATENOW has the box and its children painted before the call returns, so the
        // capture does not catch them half drawn.
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const Capture shot = capture(box);
        // The result is not looked at: the directory may be there from an earlier run, and
        // writeBmp reports a path it cannot open.
        CreateDirectoryW(L"artifacts", nullptr);
        writeBmp(shot, "artifacts/about-box.bmp");

        RECT frame;
        GetWindowRect(box, &frame);
        POINT origin{0, 0};
        ClientToScreen(box, &origin);
        // The capture counts from the corner of the frame, while the form's positions count from
        // the client area; these offsets lead from one to the other.
        const int clientLeft = origin.x - frame.left, clientTop = origin.y - frame.top;

        // The logo at 30, 11, pixel for pixel.
        const PictureRef logo = aboutLogo();
        const std::vector<std::uint8_t> rgba = logo->rgbaPixels();
        // Mismatches are counted, so a misplaced logo gives one failure and not one for each
        // pixel.
        int wrong = 0;
        for (int y = 0; y < logo->heightPixels(); ++y)
            for (int x = 0; x < logo->widthPixels(); ++x) {
                // Four bytes a pixel, rows from the top. The fourth, alpha, plays no part in the
                // comparison.
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * logo->widthPixels() + x) * 4];
                if (shot.at(clientLeft + 30 + x, clientTop + 11 + y) != RGB(p[0], p[1], p[2])) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "pixels of the logo drawn otherwise";

        // The form's grey around the controls, and the link's underline in
        // pure blue somewhere in the link's 103 x 16 pixels at 5, 160.
        EXPECT_EQ(shot.at(clientLeft + 2, clientTop + 2), RGB(192, 192, 192));
        // Counts pure blue only, so the blended edges of smoothed letters do not add to it; an
        // underline along the text brings the count well past 20.
        int blue = 0;
        for (int y = 160; y < 176; ++y)
            for (int x = 5; x < 108; ++x) blue += shot.at(clientLeft + x, clientTop + y) == RGB(0, 0, 255);
        EXPECT_GT(blue, 20);
        clickOK(box);
    });
}

}  // namespace
}  // namespace tavrix
