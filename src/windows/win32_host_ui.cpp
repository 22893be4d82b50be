/*
 * Carries out the core's user interface requests with system message boxes, the calling thread's
 * message queue and a modal form window.
 */
#include "windows/win32_host_ui.h"

#include <windows.h>

#include "base/runtime_error.h"
#include "windows/ansi_text.h"
#include "windows/form_window.h"

namespace tavrix::windows_platform {

void Win32HostUI::messageBox(const Text& text) {
    const std::wstring message = toWide(text);
    // No caption of the control's own: the system gives the box its default.
    MessageBoxW(GetActiveWindow(), message.c_str(), nullptr, MB_OK);
}

void Win32HostUI::doEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessageW has already removed the quit message, so it is posted again with its
            // exit code. Returning at once matters: another turn of the loop would only find it
            // again.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32HostUI::showModal(const AboutForm& form) { showFormModal(form); }

}  // namespace tavrix::windows_platform
