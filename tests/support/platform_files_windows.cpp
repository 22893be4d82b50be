/*
 * Gives the suites the Win32 file access, temporary files, code page and coercion rules, and tells
 * whether a file is held open by trying to open it exclusively.
 */
#include "support/platform_files.h"

#include <windows.h>

#include "windows/ansi_code_page.h"
#include "windows/ansi_text.h"
#include "windows/system_coercion.h"
#include "windows/win32_file_access.h"
#include "windows/win32_temp_files.h"

namespace tavrix::test {

FileAccess& platformFiles() {
    static windows_platform::Win32FileAccess files;
    return files;
}

TempFiles& platformTempFiles() {
    static windows_platform::Win32TempFiles tempFiles;
    return tempFiles;
}

const CodePage& platformCodePage() { return windows_platform::ansiCodePage(); }

const Coercion& platformCoercion() { return windows_platform::systemCoercion(); }

bool heldOpen(const std::string& path) {
    // An open that shares nothing fails while any other handle holds the file.
    const std::wstring wide = windows_platform::toWide(fromUtf8(path));
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Another failure, such as a missing file, answers false.
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    // The probe's own handle has to go, or it would block later opens of the file.
    CloseHandle(file);
    return false;
}

}  // namespace tavrix::test
