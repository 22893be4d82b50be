#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "platform/host_ui.h"

namespace tavrix::linux_platform {

// A user interface without windows: a notice is printed on standard error
// and recorded; a modal form goes to the presenter a host gives, or its
// texts to standard error.
class ConsoleUI final : public HostUI {
public:
    void notice(const Text& text) override;
    void doEvents() override;
    void showModal(const AboutForm& form) override;

    // Shows a form modally and returns when it has been closed.
    using FormPresenter = std::function<void(const AboutForm&)>;
    void setFormPresenter(FormPresenter presenter) { presenter_ = std::move(presenter); }

    // Read it while no control of this platform is reading a file.
    std::vector<Text> messages;

private:
    FormPresenter presenter_;
    std::mutex messagesMutex_;
};

}  // namespace tavrix::linux_platform
