#pragma once
#include "platform/file_access.h"

namespace tavrix::windows_platform {

// Files by their UTF-16 paths, shared for reading, writing and deletion with
// every other opener, as POSIX files are. Reading and update take only a file
// on a disk: a pipe, the console or a device raises 75 at once.
class Win32FileAccess final : public FileAccess {
public:
    std::unique_ptr<OpenFile> openForReading(const Text& path) override;
    std::unique_ptr<OpenFile> openForUpdate(const Text& path) override;
    std::unique_ptr<OpenFile> openForWriting(const Text& path) override;
    void remove(const Text& path) override;
};

// The runtime error number for a Win32 error code (GetLastError).
int errorNumberFor(unsigned long win32Error);

}  // namespace tavrix::windows_platform
