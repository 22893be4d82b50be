/*
 * Creates an empty, uniquely named file and returns its path; the file stays on disk, closed, for
 * the caller to open by name.
 */
#include "linux/posix_temp_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "linux/native_names.h"
#include "linux/posix_file_access.h"

namespace tavrix::linux_platform {

Text PosixTempFiles::createUnique(const Text& namePrefix) {
    const char* env = ::getenv("TMPDIR");
    std::string dir = env && *env ? env : "/tmp";
    // "/var/tmp/" becomes "/var/tmp"; a lone "/" is kept.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string pattern = dir + "/" + nativeNameOf(namePrefix) + "XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkstemp creates the file exclusively, so no existing name is reused.
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) raise(errorNumberFor(errno));
    ::close(fd);
    return textOfNativeName(buffer.data());
}

}  // namespace tavrix::linux_platform
