#pragma once
#include "platform/host_ui.h"

namespace tavrix::windows_platform {

// The host's user interface on the thread of its windows: notices in the
// trace (TAVRIX_TRACE), never in a window, and the thread's message queue.
class Win32HostUI final : public HostUI {
public:
    void notice(const Text& text) override;
    // Dispatches every message waiting in the thread's queue. A WM_QUIT is
    // left for the host's own message loop, which ends on it.
    void doEvents() override;
    // A modal dialog window of the form's own, on the calling thread; it
    // returns once the window has closed.
    void showModal(const AboutForm& form) override;
};

}  // namespace tavrix::windows_platform
