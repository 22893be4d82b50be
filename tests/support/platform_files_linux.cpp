/*
 * Gives the suites the Linux file access, temporary files, code page and coercion rules, and looks
 * through /proc to tell whether this process holds a file open.
 */
#include "support/platform_files.h"

#include <filesystem>
#include <system_error>

#include "linux/posix_file_access.h"
#include "linux/posix_temp_files.h"

namespace tavrix::test {

FileAccess& platformFiles() {
    // Built on the first call and shared by all later callers.
    static linux_platform::PosixFileAccess files;
    return files;
}

TempFiles& platformTempFiles() {
    static linux_platform::PosixTempFiles tempFiles;
    return tempFiles;
}

const CodePage& platformCodePage() { return windows1252(); }

const Coercion& platformCoercion() { return coreCoercion(); }

bool heldOpen(const std::string& path) {
    // Each open descriptor is a link in /proc/self/fd to the file it holds.
    std::error_code ec;
    // The links hold resolved paths, so path is resolved before comparing; a missing file counts
    // as not held.
    const auto file = std::filesystem::canonical(path, ec);
    if (ec) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == file) return true;
    }
    return false;
}

}  // namespace tavrix::test
