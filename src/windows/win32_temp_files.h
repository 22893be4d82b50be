#pragma once
#include "platform/temp_files.h"

namespace tavrix::windows_platform {

// Temporary files as the system names them: GetTempPathA's folder and
// GetTempFileNameA's names, the prefix's first three characters followed by
// a unique hexadecimal number and ".tmp".
class Win32TempFiles final : public TempFiles {
public:
    Text createUnique(const Text& namePrefix) override;
    void remove(const Text& path) override;
};

}  // namespace tavrix::windows_platform
