#include "linux/console_ui.h"

#include <iostream>


namespace tavrix::linux_platform {

void ConsoleUI::notice(const Text& text) {
    const std::lock_guard lock(messagesMutex_);
    messages.push_back(text);
    std::cerr << toUtf8(text) << '\n';
}

// The command-line host has no event queue: nothing waits to be processed.
void ConsoleUI::doEvents() {}

void ConsoleUI::showModal(const AboutForm& form) {
    if (presenter_) {
        presenter_(form);
        return;
    }
    // No host has said how to show a form: its texts, for a person to read.
    std::cerr << toUtf8(form.caption) << '\n';
    for (const FormControl& control : form.controls)
        if (!control.caption.empty()) std::cerr << "  " << toUtf8(control.caption) << '\n';
}

}  // namespace tavrix::linux_platform
