// The host's events, processed from the thread's message queue.
#include <gtest/gtest.h>
#include <windows.h>

#include "windows/win32_host_ui.h"

namespace tavrix {
namespace {

using windows_platform::Win32HostUI;

// Shared by every window of the class, so a test can trust the count only after its own HostWindow
// has set it back to zero.
int appMessages = 0;

LRESULT CALLBACK countingProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_APP) ++appMessages;
    return DefWindowProcW(window, message, w, l);
}

// A message-only window of the test's, standing for the host's form.
struct HostWindow {
    HWND handle = nullptr;
    HostWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = countingProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TavrixTestHostWindow";
        // The result is not checked: the class stays registered after the first test, so a second
        // registration fails, and CreateWindowExW still finds the class by its name.
        RegisterClassW(&windowClass);
        handle = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        appMessages = 0;
    }
    ~HostWindow() { DestroyWindow(handle); }
};

bool queueIsEmpty() {
    MSG message;
    // PM_NOREMOVE leaves the message where it is, and the null window takes in messages posted to
    // the thread itself, so a pending WM_QUIT also counts as not empty.
    return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

TEST(Win32HostUI, DoEventsDispatchesWhatIsWaiting) {
    HostWindow window;
    ASSERT_NE(window.handle, nullptr);
    PostMessageW(window.handle, WM_APP, 0, 0);
    PostMessageW(window.handle, WM_APP, 0, 0);
    Win32HostUI().doEvents();
    EXPECT_EQ(appMessages, 2);
    EXPECT_TRUE(queueIsEmpty());
    Win32HostUI().doEvents();
    EXPECT_EQ(appMessages, 2) << "nothing waiting, nothing done";
}

TEST(Win32HostUI, DoEventsLeavesTheQuitMessageToTheHost) {
    HostWindow window;
    ASSERT_NE(window.handle, nullptr);
    PostMessageW(window.handle, WM_APP, 0, 0);
    // The system hands out WM_QUIT only after the posted messages, so doEvents meets the WM_APP
    // first and must still dispatch it.
    PostQuitMessage(7);
    Win32HostUI().doEvents();
    EXPECT_EQ(appMessages, 1);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_TRUE(queueIsEmpty());
}

}  // namespace
}  // namespace tavrix
