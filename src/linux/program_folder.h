#pragma once
// Files installed relative to the running program (its picture module, its
// demo file) are found from the program's own folder, wherever the
// installation was unpacked or moved.
#include <filesystem>

namespace tavrix::linux_platform {

// The folder of the running program as the kernel names it; empty when it
// cannot be read.
std::filesystem::path programFolder();

}  // namespace tavrix::linux_platform
