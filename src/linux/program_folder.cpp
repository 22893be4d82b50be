/*
 * Takes the parent folder of the /proc/self/exe link's target, reporting failure without an
 * exception.
 */
#include "linux/program_folder.h"

namespace tavrix::linux_platform {

std::filesystem::path programFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

}  // namespace tavrix::linux_platform
