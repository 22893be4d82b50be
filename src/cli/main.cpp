// tavrix: the command-line host of the Tavrix control.
#include "cli/cli_host.h"
#include "cli/linux_host.h"

int main(int argc, char** argv) {
    return tavrix::cli::runCommandLine(argc, argv, tavrix::cli::makeLinuxHost);
}
