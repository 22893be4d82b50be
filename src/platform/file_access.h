#pragma once
// File access as the core needs it: whole-block reads and writes at 0-based
// offsets. Implementations raise the runtime errors of the platform (53 for a
// missing file, 70 for a refused access, 61 for a full disk, 75 otherwise).
#include <cstdint>
#include <memory>
#include <span>

#include "base/text.h"

namespace tavrix {

class OpenFile {
public:
    virtual ~OpenFile() = default;
    virtual std::int64_t length() = 0;
    // Reads up to buffer.size() bytes at offset; returns how many were read
    // (fewer only at the end of the file).
    virtual std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) = 0;
    // Writes all of data at offset or raises.
    virtual void writeAt(std::int64_t offset, std::span<const std::uint8_t> data) = 0;
    // Cuts or extends the file to newLength bytes.
    virtual void resize(std::int64_t newLength) = 0;
};

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // Opens an existing regular file; anything else (a directory, a pipe, a
    // device) raises 75 at once.
    virtual std::unique_ptr<OpenFile> openForReading(const Text& path) = 0;
    // Opens an existing regular file for reading and writing; never creates
    // one.
    virtual std::unique_ptr<OpenFile> openForUpdate(const Text& path) = 0;
    // Creates or empties a file for writing.
    virtual std::unique_ptr<OpenFile> openForWriting(const Text& path) = 0;
    virtual void remove(const Text& path) = 0;
};

}  // namespace tavrix
