#pragma once
#include "platform/temp_files.h"

namespace tavrix::linux_platform {

// Temporary files in TMPDIR, else /tmp.
class PosixTempFiles final : public TempFiles {
public:
    Text createUnique(const Text& namePrefix) override;
};

}  // namespace tavrix::linux_platform
