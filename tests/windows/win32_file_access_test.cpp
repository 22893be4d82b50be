// Files through the wide Windows API: block reads and writes at offsets, the
// length and resizing, and the runtime error of each refusal.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "windows/win32_file_access.h"

namespace tavrix {
namespace {

using windows_platform::Win32FileAccess;
using test::errorOf;
using test::ScratchFolder;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Returns only the bytes that readAt reports: asked for 5 at offset 10 of a 12-byte file, it gives
// 2. The 0xEE filler makes a byte that was counted but never stored show up in the comparison.
Bytes readAll(OpenFile& file, std::int64_t offset, std::size_t count) {
    Bytes buffer(count, 0xEE);
    buffer.resize(file.readAt(offset, buffer));
    return buffer;
}

// Copies unit by unit, which keeps surrogate pairs intact since wchar_t is 16 bits wide on
// Windows.
std::wstring wide(const Text& text) { return std::wstring(text.begin(), text.end()); }

TEST(Win32FileAccess, ReadsWritesAndResizesAtOffsets) {
    ScratchFolder dir;
    Win32FileAccess files;
    const Text path = dir.file(u"f.bin");
    {
        // The inner block closes this handle first, so the length and bytes checked after it come
        // from the reopened file.
        const auto file = files.openForWriting(path);
        EXPECT_EQ(file->length(), 0);
        file->writeAt(0, bytes("abcdef"));
        file->writeAt(10, bytes("XY"));  // past the end: the gap reads as zero bytes
        EXPECT_EQ(file->length(), 12);
    }
    const auto file = files.openForUpdate(path);
    EXPECT_EQ(file->length(), 12);
    // The explicit 12 keeps the zeros: built from the literal alone, the string would end after
    // "abcdef".
    EXPECT_EQ(readAll(*file, 0, 12), bytes(std::string("abcdef\0\0\0\0XY", 12)));
    EXPECT_EQ(readAll(*file, 10, 5), bytes("XY")) << "a read across the end stops at it";
    EXPECT_EQ(readAll(*file, 12, 4), Bytes{}) << "at the end";
    EXPECT_EQ(readAll(*file, 5000, 4), Bytes{}) << "past the end";

    // A write inside the file replaces bytes in place and neither cuts nor extends it.
    file->writeAt(2, bytes("CD"));
    EXPECT_EQ(file->length(), 12);
    EXPECT_EQ(readAll(*file, 0, 6), bytes("abCDef"));
    file->resize(4);
    EXPECT_EQ(file->length(), 4);
    EXPECT_EQ(readAll(*file, 0, 12), bytes("abCD"));
    // Growing again must not bring back the "ef" cut off by resize(4); bytes 4 and 5 read as
    // zeros.
    file->resize(6);
    EXPECT_EQ(readAll(*file, 0, 12), bytes(std::string("abCD\0\0", 6)));

    // The update handle is still open here, so these opens also need it to share reading and
    // writing.
    EXPECT_EQ(files.openForReading(path)->length(), 6) << "another handle sees the changes";
    EXPECT_EQ(files.openForWriting(path)->length(), 0) << "opening for writing empties the file";
    EXPECT_EQ(files.openForReading(path)->length(), 0);
}

TEST(Win32FileAccess, WritesPastFourGigabytesAddressTheHighPartOfTheOffset) {
    ScratchFolder dir;
    Win32FileAccess files;
    const auto file = files.openForWriting(dir.file(u"sparse.bin"));
    // The high 32 bits are 1 and the low ones 5. If the high part were dropped, "high" would land
    // on "low" at offset 5 and the length would be 9, not 4294967305.
    const std::int64_t highOffset = (std::int64_t{1} << 32) + 5;
    // A sparse file, so that the test writes two blocks and not 4 GB.
    DWORD returned = 0;
    // This second handle is needed because the control code takes a raw one. It must share
    // writing, since the file is already open for writing, and OPEN_EXISTING keeps it from
    // creating anything.
    const HANDLE handle = CreateFileW(wide(dir.file(u"sparse.bin")).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // Marked before any write, so that the gap up to the high offset takes no disk space.
    const bool sparse = DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    // Closed ahead of the skip, which returns from the test at once.
    CloseHandle(handle);
    if (!sparse) GTEST_SKIP() << "no sparse files on this file system";
    file->writeAt(5, bytes("low"));
    file->writeAt(highOffset, bytes("high"));
    EXPECT_EQ(file->length(), highOffset + 4);
    const auto reader = files.openForReading(dir.file(u"sparse.bin"));
    EXPECT_EQ(reader->length(), highOffset + 4);
    EXPECT_EQ(readAll(*reader, highOffset, 8), bytes("high"));
    EXPECT_EQ(readAll(*reader, 5, 3), bytes("low"));
}

TEST(Win32FileAccess, RefusalsRaiseTheRuntimeErrorsOfThePlatform) {
    ScratchFolder dir;
    Win32FileAccess files;
    const Text missing = dir.file(u"missing.mp3");
    const Text inMissingFolder = dir.file(u"no folder\\f.mp3");
    const Text folder = dir.file(u"folder");
    const Text readOnly = dir.file(u"read-only.mp3");
    const Text locked = dir.file(u"locked.mp3");
    ASSERT_TRUE(CreateDirectoryW(wide(folder).c_str(), nullptr));
    // The temporary closes its handle at the end of the statement. The byte has to be written
    // before the attribute is set, because a read-only file refuses to be opened for writing.
    files.openForWriting(readOnly)->writeAt(0, bytes("x"));
    ASSERT_TRUE(SetFileAttributesW(wide(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    files.openForWriting(locked)->writeAt(0, bytes("x"));
    // Another program's handle that shares the file with nobody.
    const HANDLE exclusive =
        CreateFileW(wide(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    // Text carries its own length, so the NUL stays in the middle of the path, where a C string
    // would end.
    const Text withNul = dir.file(u"a") + u'\0' + u"b";

    // CreateFileW reports access denied both for a folder and for writing to a read-only file, yet
    // the table expects different errors: PathFileAccessError for the folder, PermissionDenied for
    // the file. A missing folder on the way counts as FileNotFound, like a missing file.
    const struct {
        const char* what;
        std::function<void()> step;
        int expected;
    } cases[] = {
        {"missing file for reading", [&] { files.openForReading(missing); }, err::FileNotFound},
        {"missing file for update", [&] { files.openForUpdate(missing); }, err::FileNotFound},
        {"missing folder for writing", [&] { files.openForWriting(inMissingFolder); }, err::FileNotFound},
        {"removing a missing file", [&] { files.remove(missing); }, err::FileNotFound},
        {"a path with a NUL character", [&] { files.openForReading(withNul); }, err::FileNotFound},
        {"a folder for reading", [&] { files.openForReading(folder); }, err::PathFileAccessError},
        {"a folder for update", [&] { files.openForUpdate(folder); }, err::PathFileAccessError},
        {"a folder for writing", [&] { files.openForWriting(folder); }, err::PathFileAccessError},
        {"removing a folder", [&] { files.remove(folder); }, err::PathFileAccessError},
        {"a read-only file for update", [&] { files.openForUpdate(readOnly); }, err::PermissionDenied},
        {"a read-only file for writing", [&] { files.openForWriting(readOnly); }, err::PermissionDenied},
        {"a file another handle keeps to itself", [&] { files.openForReading(locked); }, err::PermissionDenied},
    };
    // EXPECT and not ASSERT, so that one wrong row neither hides the rest nor skips the
    // CloseHandle below.
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.step), c.expected) << c.what;

    // Held until the loop is done, because the locked case depends on it.
    CloseHandle(exclusive);
    // The length of 1 also shows that the refused open for writing did not empty the file.
    EXPECT_EQ(files.openForReading(readOnly)->length(), 1) << "a read-only file can be read";
    EXPECT_EQ(files.openForReading(locked)->length(), 1) << "once the other handle is closed";
}

// Read and Save take only a file on a disk: a pipe, the console or a device
// opens as a file does, and a read of it could wait for ever. The open of
// each is refused at once.
TEST(Win32FileAccess, PipesTheConsoleAndDevicesAreRefusedAtOnce) {
    Win32FileAccess files;
    // The process id keeps test processes that run at the same time from sharing a pipe name.
    const std::wstring pipeName = L"\\\\.\\pipe\\tavrix-test-" + std::to_wstring(GetCurrentProcessId());
    // A server that never writes: a read of its pipe would wait for ever.
    const HANDLE server = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                           PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const Text pipe(pipeName.begin(), pipeName.end());
    const struct {
        const char* what;
        std::function<void()> step;
    } cases[] = {
        {"NUL for reading", [&] { files.openForReading(u"NUL"); }},
        {"NUL for update", [&] { files.openForUpdate(u"NUL"); }},
        {"CON for reading", [&] { files.openForReading(u"CON"); }},
        {"CON for update", [&] { files.openForUpdate(u"CON"); }},
        {"a named pipe for reading", [&] { files.openForReading(pipe); }},
        {"a named pipe for update", [&] { files.openForUpdate(pipe); }},
    };
    // An open that went through would give 0 here, the value errorOf has for a step without an
    // error.
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.step), err::PathFileAccessError) << c.what;
    CloseHandle(server);
}

TEST(Win32FileAccess, NegativeOffsetsAreRefused) {
    ScratchFolder dir;
    Win32FileAccess files;
    const auto file = files.openForWriting(dir.file(u"f.bin"));
    Bytes buffer(4);
    EXPECT_EQ(errorOf([&] { file->readAt(-1, buffer); }), err::PathFileAccessError);
    // WriteFile takes an OVERLAPPED offset with all bits set, which is what -1 becomes, as a
    // request to append. The final length of 0 shows that no byte got in that way.
    EXPECT_EQ(errorOf([&] { file->writeAt(-1, bytes("x")); }), err::PathFileAccessError);
    EXPECT_EQ(errorOf([&] { file->resize(-1); }), err::PathFileAccessError);
    EXPECT_EQ(file->length(), 0);
}

TEST(Win32FileAccess, NamesOutsideTheAnsiCodePageReachTheFileByTheirWidePath) {
    ScratchFolder dir;
    Win32FileAccess files;
    // The Western code page 1252 has the first accented letter but not U+4E2D, so a path converted
    // through it would lose a character.
    const std::u16string_view name = u"t\u00e9st-\u4e2d.mp3";
    const Text path = dir.file(name);
    files.openForWriting(path)->writeAt(0, bytes("ID3"));

    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().wstring());
    // The folder is listed without Win32FileAccess, since a name garbled the same way on every
    // open would still read back correctly.
    EXPECT_EQ(names, std::vector<std::wstring>{std::wstring(name.begin(), name.end())});
    EXPECT_EQ(readAll(*files.openForReading(path), 0, 8), bytes("ID3"));
    EXPECT_EQ(readAll(*files.openForUpdate(path), 0, 8), bytes("ID3"));

    files.remove(path);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Win32FileAccess, AnOpenFileCanBeRemoved) {
    // Files are shared for deletion, as POSIX files are.
    ScratchFolder dir;
    Win32FileAccess files;
    const Text path = dir.file(u"held.jpg");
    files.openForWriting(path)->writeAt(0, bytes("x"));
    const auto held = files.openForReading(path);
    // 0 means that no error was raised. Windows refuses to delete a file while some handle to it
    // does not share deletion.
    EXPECT_EQ(errorOf([&] { files.remove(path); }), 0);
    // The data stays readable through the held handle after the removal.
    EXPECT_EQ(readAll(*held, 0, 4), bytes("x"));
}

}  // namespace
}  // namespace tavrix
