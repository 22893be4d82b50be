#pragma once
// Runs another program for a test: no shell, its output kept in full.
#include <string>
#include <vector>

namespace tavrix::testing {

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when it could not run or did not exit
    std::string out;
    std::string err;
};

ProgramResult runProgram(const std::vector<std::string>& argv);

// Whether a program of that name lies on PATH (or at that path).
bool programExists(const std::string& name);

// A new empty directory under the system's temporary directory, removed with
// everything in it when the value goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace tavrix::testing
