#pragma once
#include "platform/host_ui.h"

namespace tavrix::windows_platform {

// Opens web addresses through the shell, with the user's default browser.
class ShellUrlOpener final : public UrlOpener {
public:
    void open(const Text& url) override;
};

}  // namespace tavrix::windows_platform
