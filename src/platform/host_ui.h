#pragma once
#include "base/text.h"
#include "platform/form.h"

namespace tavrix {

// The host's user interface as the control uses it.
class HostUI {
public:
    virtual ~HostUI() = default;
    // A modal message box with the text alone and an OK button.
    virtual void messageBox(const Text& text) = 0;
    // Lets the host process its pending events before the control goes on.
    virtual void doEvents() = 0;
    // Shows the form modally and returns when it has been closed.
    virtual void showModal(const AboutForm& form) = 0;
};

// Opens a web address with the user's browser; failures are silent.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const Text& url) = 0;
};

}  // namespace tavrix
