#include "linux/console_ui.h"

#include <unistd.h>

#include <iostream>

#include "linux/terminal_form.h"

namespace tavrix::linux_platform {

void ConsoleUI::messageBox(const Text& text) {
    const std::lock_guard lock(messagesMutex_);
    messages.push_back(text);
    std::cerr << toUtf8(text) << '\n';
}

// The command-line host has no event queue: nothing waits to be processed.
void ConsoleUI::doEvents() {}

void ConsoleUI::showModal(const AboutForm& form) {
    runFormInTerminal(form, STDIN_FILENO, std::cout, isatty(STDOUT_FILENO) == 1);
}

}  // namespace tavrix::linux_platform
