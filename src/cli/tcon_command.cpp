#include <iostream>

#include "cli/cli_host.h"

namespace tavrix::cli {

int tconCommand(linux_platform::LinuxPlatform& platform, const Args& args) {
    if (args.size() != 1) {
        std::cerr << "usage: tavrix tcon TEXT\n";
        return kUsage;
    }
    Tavrix control(platform.platform());
    Text text = fromUtf8(args.front());
    std::cout << toUtf8(control.DecodeTCON(text)) << '\n';
    return kOk;
}

}  // namespace tavrix::cli
