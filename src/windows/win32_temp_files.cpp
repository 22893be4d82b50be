#include "windows/win32_temp_files.h"

#include <windows.h>

#include "base/runtime_error.h"
#include "windows/ansi_text.h"
#include "windows/win32_file_access.h"

namespace tavrix::windows_platform {

Text Win32TempFiles::createUnique(const Text& namePrefix) {
    char folder[MAX_PATH + 1] = {};
    const DWORD folderLength = GetTempPathA(sizeof folder, folder);
    if (folderLength == 0) raise(errorNumberFor(GetLastError()));
    // GetTempFileNameA keeps 14 of MAX_PATH's characters for the name it adds.
    if (folderLength >= sizeof folder - 14) raise(err::PathFileAccessError);
    char path[MAX_PATH] = {};
    // Unique number 0: the call picks a number that no file has yet and
    // creates the file under it.
    if (GetTempFileNameA(folder, toAnsi(namePrefix).c_str(), 0, path) == 0) raise(errorNumberFor(GetLastError()));
    // The file exists from here on: without memory for its name the caller
    // could never remove it, so it goes now.
    try {
        return fromAnsi(path);
    } catch (...) {
        DeleteFileA(path);
        throw;
    }
}

void Win32TempFiles::remove(const Text& path) { Win32FileAccess().remove(path); }

}  // namespace tavrix::windows_platform
