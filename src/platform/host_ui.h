#pragma once
#include "base/text.h"
#include "platform/form.h"

namespace tavrix {

// The host's user interface as the control uses it.
class HostUI {
public:
    virtual ~HostUI() = default;
    // Tells the host something during a call (a picture that no loader
    // takes). Never a window and never a wait: the host may be a script, a
    // service or a batch job with no one to click a button, so the text goes
    // where the platform keeps such things (a trace, standard error, the
    // command's report).
    virtual void notice(const Text& text) = 0;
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
