// tavrix: the command-line host of the Tavrix control.
#include <unistd.h>

#include <functional>
#include <iostream>
#include <string_view>

#include "cli/cli_host.h"
#include "cli/terminal_form.h"
#include "linux/console_ui.h"

namespace {

using Command = int (*)(tavrix::linux_platform::LinuxPlatform&, const tavrix::cli::Args&);

struct CommandEntry {
    std::string_view name;
    Command run;
};

constexpr CommandEntry kCommands[] = {
    {"read", tavrix::cli::readCommand},
    {"save", tavrix::cli::saveCommand},
    {"tcon", tavrix::cli::tconCommand},
    {"typelib", tavrix::cli::typelibCommand},
    {"about", tavrix::cli::aboutCommand},
    {"dispatch", tavrix::cli::dispatchCommand},
};

int usage() {
    std::cerr << "usage: tavrix read [--json | --summary] [--no-trim] [--pictures DIR] [FILE...]\n"
                 "       tavrix save FILE [--song S] [--artist S] [--album S] [--year S]\n"
                 "                        [--comment S] [--genre S] [--track N] [--no-read]\n"
                 "       tavrix tcon TEXT\n"
                 "       tavrix typelib                  the type library as IDL\n"
                 "       tavrix about [--png FILE]       the About box, or its picture\n"
                 "       tavrix dispatch [--design]      requests from standard input, one a line:\n"
                 "         get NAME | put NAME VALUE | putref NAME PICTUREFILE|empty|nothing\n"
                 "         call NAME [ARG...] | mode design|run | init | save-form FILE\n"
                 "         load-form FILE | resize WIDTH HEIGHT   (values in JSON)\n"
                 "Without a command, tavrix reads its demo file.\n";
    return tavrix::cli::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    tavrix::cli::Args args(argv + 1, argv + argc);
    std::string name = "read";
    if (!args.empty()) {
        name = args.front();
        args.erase(args.begin());
    }
    if (name == "--help" || name == "-h") {
        usage();
        return tavrix::cli::kOk;
    }
    for (const auto& command : kCommands) {
        if (command.name != name) continue;
        try {
            tavrix::linux_platform::LinuxPlatform platform;
            // The host shows modal forms in its terminal.
            platform.console().setFormPresenter([](const tavrix::AboutForm& form) {
                tavrix::cli::runFormInTerminal(form, STDIN_FILENO, std::cout, isatty(STDOUT_FILENO) == 1);
            });
            return command.run(platform, args);
        } catch (const tavrix::RuntimeError& e) {
            tavrix::cli::printRuntimeError(std::cerr, e);
            return tavrix::cli::kFailed;
        }
    }
    return usage();
}
