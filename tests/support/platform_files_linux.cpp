#include "support/platform_files.h"

#include "linux/posix_file_access.h"
#include "linux/posix_temp_files.h"

namespace tavrix::test {

FileAccess& platformFiles() {
    static linux_platform::PosixFileAccess files;
    return files;
}

TempFiles& platformTempFiles() {
    static linux_platform::PosixTempFiles tempFiles;
    return tempFiles;
}

}  // namespace tavrix::test
