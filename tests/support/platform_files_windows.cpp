#include "support/platform_files.h"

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

}  // namespace tavrix::test
