#pragma once
#include <mutex>
#include <vector>

#include "platform/host_ui.h"

namespace tavrix::linux_platform {

// The command-line host's user interface: a message box is printed on
// standard error and recorded.
class ConsoleUI final : public HostUI {
public:
    void messageBox(const Text& text) override;
    void doEvents() override;
    void showModal(const AboutForm& form) override;

    // Read it while no control of this platform is reading a file.
    std::vector<Text> messages;

private:
    std::mutex messagesMutex_;
};

}  // namespace tavrix::linux_platform
