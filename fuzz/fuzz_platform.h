#pragma once
// The platform a fuzz target runs the control on: files in memory, the rest
// of Linux as it is. Temporary files go to TMPDIR, which must stay empty
// between inputs.
#include <dirent.h>

#include <cstdlib>
#include <cstring>

#include "fixtures/memory_files.h"
#include "linux/linux_platform.h"

namespace tavrix::fuzz {

struct FuzzPlatform {
    linux_platform::LinuxPlatform linux;
    fixtures::MemoryFileAccess files;
    Platform platform{files, linux.platform().tempFiles, linux.platform().pictureLoader,
                      linux.platform().components, linux.platform().ui, linux.platform().urls};
};

// Aborts when a temporary file was left behind in TMPDIR.
inline void requireEmptyTempDir() {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) return;
    DIR* d = ::opendir(dir);
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            ::closedir(d);
            std::abort();
        }
    }
    ::closedir(d);
}

}  // namespace tavrix::fuzz
