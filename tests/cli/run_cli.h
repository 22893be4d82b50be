#pragma once
// The command-line host of this build, run as a user runs it.
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace tavrix::test {

inline ProcessResult tavrixCli(std::vector<std::string> args) {
    args.insert(args.begin(), TAVRIX_CLI);
    return runProcess(args);
}

}  // namespace tavrix::test
