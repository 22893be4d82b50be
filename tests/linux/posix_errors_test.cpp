// The runtime error a failed POSIX file call raises.
#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include "base/runtime_error.h"
#include "linux/posix_file_access.h"

namespace tavrix {
namespace {

TEST(FailedWrites, ErrnoValuesMapToTheirRuntimeErrors) {
    // Several causes share a number. A path that runs through a plain file (ENOTDIR) counts as not
    // found, and a file size limit (EFBIG) or a used-up quota (EDQUOT) counts as a full disk.
    const std::pair<int, int> cases[] = {
        {ENOENT, err::FileNotFound}, {ENOTDIR, err::FileNotFound}, {EACCES, err::PermissionDenied},
        {EPERM, err::PermissionDenied}, {EROFS, err::PermissionDenied}, {ENOSPC, err::DiskFull},
        {EFBIG, err::DiskFull}, {EDQUOT, err::DiskFull}, {EIO, err::PathFileAccessError},
        {EISDIR, err::PathFileAccessError},
    };
    for (const auto& [e, number] : cases) EXPECT_EQ(linux_platform::errorNumberFor(e), number) << e;
}

}  // namespace
}  // namespace tavrix
