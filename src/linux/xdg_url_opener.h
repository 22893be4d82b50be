#pragma once
#include "platform/host_ui.h"

namespace tavrix::linux_platform {

// Opens web addresses with the desktop's URL opener, xdg-open, found on PATH.
// The address is the program's one argument, never a shell's input; the
// opener's output goes nowhere, and a failure to start it is silent.
class XdgUrlOpener final : public UrlOpener {
public:
    void open(const Text& url) override;
};

}  // namespace tavrix::linux_platform
