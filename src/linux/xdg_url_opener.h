#pragma once
#include "platform/host_ui.h"

namespace tavrix::linux_platform {

// Opens web addresses with the desktop's URL opener.
class XdgUrlOpener final : public UrlOpener {
public:
    void open(const Text& url) override;
};

}  // namespace tavrix::linux_platform
