#include "linux/posix_file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/runtime_error.h"
#include "linux/native_names.h"

namespace tavrix::linux_platform {

int errorNumberFor(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return err::FileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return err::PermissionDenied;
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return err::DiskFull;
        case ENOMEM:
            return err::OutOfMemory;
        default:
            return err::PathFileAccessError;
    }
}

namespace {

[[noreturn]] void raiseErrno() { raise(errorNumberFor(errno)); }

class PosixFile final : public OpenFile {
public:
    // length is what the open's fstat found; writes keep it up to date, so
    // the file is not asked again.
    PosixFile(int fd, std::int64_t length) : fd_(fd), length_(length) {}
    ~PosixFile() override { ::close(fd_); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::int64_t length() override { return length_; }

    // Returns less than the buffer's size only when the file ends first: with 10 bytes in the
    // file, reading 8 at offset 6 gets 4, then 0, and returns 4.
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                                      static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
            if (n < 0) {
                // A signal interrupted the call before it moved a byte, so the same request is
                // repeated.
                if (errno == EINTR) continue;
                raiseErrno();
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    // pwrite may accept only part of the data; the loop continues at offset + done until all of it
    // is written.
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> data) override {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                                       static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
            if (n < 0) {
                if (errno == EINTR) continue;
                raiseErrno();
            }
            done += static_cast<std::size_t>(n);
        }
        // Only a write past the end lengthens the file: at length 100, 20 bytes at offset 90 give
        // 110, at offset 10 they leave 100.
        length_ = std::max(length_, offset + static_cast<std::int64_t>(data.size()));
    }

    void resize(std::int64_t newLength) override {
        if (::ftruncate(fd_, static_cast<off_t>(newLength)) != 0) raiseErrno();
        length_ = newLength;
    }

private:
    int fd_;
    std::int64_t length_;
};

// Whether the file itself, and not a directory, a FIFO, a device or a
// socket, is what Read and Save get: only a regular file has a length and
// bytes at offsets, and a FIFO or a terminal would block a read for ever.
enum class Kind { RegularOnly, Any };

std::unique_ptr<OpenFile> openWith(const Text& path, int flags, Kind kind) {
    const std::string native = nativeNameOf(path);
    // A path with a NUL character names no file.
    if (native.find('\0') != std::string::npos) raise(err::FileNotFound);
    // Without blocking, so that the open of a FIFO returns at once to be
    // refused below. The flag stays: Linux ignores it for the reads and
    // writes of a regular file, but for a mandatory lock of an older kernel,
    // where a read then fails at once rather than wait for the lock.
    if (kind == Kind::RegularOnly) flags |= O_NONBLOCK;
    int fd;
    do {
        fd = ::open(native.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) raiseErrno();
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    const bool refused = stated && (S_ISDIR(st.st_mode) || (kind == Kind::RegularOnly && !S_ISREG(st.st_mode)));
    if (!stated || refused) {
        const int number = stated ? err::PathFileAccessError : errorNumberFor(errno);
        ::close(fd);
        raise(number);
    }
    return std::make_unique<PosixFile>(fd, st.st_size);
}

}  // namespace

std::unique_ptr<OpenFile> PosixFileAccess::openForReading(const Text& path) {
    return openWith(path, O_RDONLY, Kind::RegularOnly);
}

std::unique_ptr<OpenFile> PosixFileAccess::openForUpdate(const Text& path) {
    return openWith(path, O_RDWR, Kind::RegularOnly);
}

std::unique_ptr<OpenFile> PosixFileAccess::openForWriting(const Text& path) {
    return openWith(path, O_WRONLY | O_CREAT | O_TRUNC, Kind::Any);
}

void PosixFileAccess::remove(const Text& path) {
    if (::unlink(nativeNameOf(path).c_str()) != 0) raiseErrno();
}

}  // namespace tavrix::linux_platform
