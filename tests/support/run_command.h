#pragma once
// Runs a program with an argument vector (no shell) and collects its output.
#include <string>
#include <vector>

namespace tavrix::testing {

struct CommandResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input = "");

// Whether a program is found on PATH.
bool haveProgram(const std::string& name);

}  // namespace tavrix::testing
