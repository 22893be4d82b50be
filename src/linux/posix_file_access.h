#pragma once
#include "platform/file_access.h"

namespace tavrix::linux_platform {

// Reading and update take only a regular file: a FIFO, a device or a socket
// raises 75 at once, without waiting for a writer.
class PosixFileAccess final : public FileAccess {
public:
    std::unique_ptr<OpenFile> openForReading(const Text& path) override;
    std::unique_ptr<OpenFile> openForUpdate(const Text& path) override;
    std::unique_ptr<OpenFile> openForWriting(const Text& path) override;
    void remove(const Text& path) override;
};

// The runtime error number for an errno value.
int errorNumberFor(int errnoValue);

}  // namespace tavrix::linux_platform
