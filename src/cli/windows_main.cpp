// tavrix.exe: the command-line host of the Tavrix control on Windows. Its
// arguments are taken from the UTF-16 command line, so that any file name
// reaches the control, and it writes UTF-8.
#include <string>
#include <vector>

#include "cli/cli_host.h"
#include "cli/windows_host.h"
#include "windows/console_process.h"

int main() {
    tavrix::windows_platform::useUtf8Output();
    const std::vector<std::string> arguments = tavrix::windows_platform::commandLineArguments();
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return tavrix::cli::runCommandLine(static_cast<int>(arguments.size()), argv.data(), tavrix::cli::makeWindowsHost);
}
