#pragma once
// Runs a program with an argument vector, feeds it standard input and
// collects what it prints.
#include <string>
#include <vector>

namespace tavrix::test {

struct ProcessResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = {},
                         const std::vector<std::string>& extraEnvironment = {});

// Whether a program of that name lies on PATH (or at that path).
bool haveProgram(const std::string& name);

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace tavrix::test
