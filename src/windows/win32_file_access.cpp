#include "windows/win32_file_access.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/runtime_error.h"
#include "windows/ansi_text.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

int errorNumberFor(unsigned long win32Error) {
    switch (win32Error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return err::FileNotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
            return err::PermissionDenied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
            return err::DiskFull;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return err::OutOfMemory;
        default:
            return err::PathFileAccessError;
    }
}

namespace {

[[noreturn]] void raiseLastError() { raise(errorNumberFor(GetLastError())); }

// Offsets below zero name no byte of a file; POSIX refuses them as invalid.
void checkOffset(std::int64_t offset) {
    if (offset < 0) raise(err::PathFileAccessError);
}

OVERLAPPED at(std::int64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return position;
}

// One call moves at most this much; larger blocks take several.
constexpr std::size_t kMaxTransfer = 1u << 30;

// Moves size bytes from offset in calls of at most kMaxTransfer: move makes
// one call for length bytes at position, done bytes in, and returns how many
// it moved, 0 when no more will come. Returns how many moved in all.
template <class Move>
std::size_t inBlocks(std::int64_t offset, std::size_t size, Move move) {
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED position = at(offset + static_cast<std::int64_t>(done));
        const auto length = static_cast<DWORD>(std::min(size - done, kMaxTransfer));
        const DWORD n = move(done, length, position);
        if (n == 0) break;
        done += n;
    }
    return done;
}

class Win32File final : public OpenFile {
public:
    // length is what the open found; writes keep it up to date, so the file
    // is not asked again.
    Win32File(KernelHandle handle, std::int64_t length) : handle_(std::move(handle)), length_(length) {}

    std::int64_t length() override { return length_; }

    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        checkOffset(offset);
        return inBlocks(offset, buffer.size(), [&](std::size_t done, DWORD length, OVERLAPPED& position) -> DWORD {
            DWORD n = 0;
            if (ReadFile(handle_.get(), buffer.data() + done, length, &n, &position)) return n;
            // A read that starts at or past the end reports it as an error.
            if (GetLastError() == ERROR_HANDLE_EOF) return 0;
            raiseLastError();
        });
    }

    void writeAt(std::int64_t offset, std::span<const std::uint8_t> data) override {
        checkOffset(offset);
        inBlocks(offset, data.size(), [&](std::size_t done, DWORD length, OVERLAPPED& position) -> DWORD {
            DWORD n = 0;
            if (!WriteFile(handle_.get(), data.data() + done, length, &n, &position)) raiseLastError();
            // A write that moves nothing has found no room.
            if (n == 0) raise(err::DiskFull);
            return n;
        });
        length_ = std::max(length_, offset + static_cast<std::int64_t>(data.size()));
    }

    void resize(std::int64_t newLength) override {
        checkOffset(newLength);
        LARGE_INTEGER end{};
        end.QuadPart = newLength;
        if (!SetFilePointerEx(handle_.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_.get()))
            raiseLastError();
        length_ = newLength;
    }

private:
    KernelHandle handle_;
    std::int64_t length_;
};

std::wstring nativePath(const Text& path) {
    // A path with a NUL character names no file.
    if (path.find(u'\0') != Text::npos) raise(err::FileNotFound);
    return toWide(path);
}

bool isDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows refuses a directory as an access, where POSIX names it a path
// error; the same file gives the same number on both.
[[noreturn]] void raiseForPath(const std::wstring& path) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED && isDirectory(path)) raise(err::PathFileAccessError);
    raise(errorNumberFor(error));
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether only a file on a disk is taken, as by Read and Save.
enum class Kind { RegularOnly, Any };

std::unique_ptr<OpenFile> openWith(const Text& path, DWORD access, DWORD disposition, Kind kind) {
    const std::wstring native = nativePath(path);
    KernelHandle handle(
        CreateFileW(native.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) raiseForPath(native);
    // A pipe, the console (CON) or a device (NUL, COM1) opens as a file does,
    // but has no length or bytes at offsets, and a read of it may wait for
    // ever.
    if (kind == Kind::RegularOnly && GetFileType(handle.get()) != FILE_TYPE_DISK) raise(err::PathFileAccessError);
    // Windows refuses to write a read-only file whoever asks; Wine, run by
    // root, lets the write through, so the attribute is asked here as well.
    // Only for writing: under Wine the question costs a round trip to another
    // process, which a read of a whole library would pay per file.
    if ((access & GENERIC_WRITE) != 0) {
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(handle.get(), &information)) raise(errorNumberFor(GetLastError()));
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) raise(err::PermissionDenied);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle.get(), &size)) raise(errorNumberFor(GetLastError()));
    auto file = std::make_unique<Win32File>(std::move(handle), size.QuadPart);
    // Opened, not created, so that an existing hidden file is emptied
    // rather than refused.
    if (disposition == OPEN_ALWAYS) file->resize(0);
    return file;
}

}  // namespace

std::unique_ptr<OpenFile> Win32FileAccess::openForReading(const Text& path) {
    return openWith(path, GENERIC_READ, OPEN_EXISTING, Kind::RegularOnly);
}

std::unique_ptr<OpenFile> Win32FileAccess::openForUpdate(const Text& path) {
    return openWith(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, Kind::RegularOnly);
}

std::unique_ptr<OpenFile> Win32FileAccess::openForWriting(const Text& path) {
    return openWith(path, GENERIC_WRITE, OPEN_ALWAYS, Kind::Any);
}

void Win32FileAccess::remove(const Text& path) {
    const std::wstring native = nativePath(path);
    if (!DeleteFileW(native.c_str())) raiseForPath(native);
}

}  // namespace tavrix::windows_platform
