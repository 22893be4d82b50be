#include "windows/win32_host_ui.h"

#include <windows.h>

#include "windows/boundary.h"
#include "windows/form_window.h"

namespace tavrix::windows_platform {

void Win32HostUI::notice(const Text& text) {
    // A component in someone's process shows no window of its own during a
    // call: a script host or a service would wait on it for ever. The
    // host's developer finds the text in the trace.
    if (trace::enabled) trace::note("notice: " + toUtf8(text));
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
