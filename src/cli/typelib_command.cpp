#include <iostream>

#include "automation/idl_printer.h"
#include "cli/cli_host.h"

namespace tavrix::cli {

int typelibCommand(linux_platform::LinuxPlatform&, const Args& args) {
    if (!args.empty()) {
        std::cerr << "usage: tavrix typelib\n";
        return kUsage;
    }
    std::cout << typelib::printIdl(typelib::tavrixTypeLibrary());
    return kOk;
}

}  // namespace tavrix::cli
