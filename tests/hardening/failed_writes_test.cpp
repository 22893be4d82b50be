// A file that is no file fails to read and to save with the access error.
#include <gtest/gtest.h>

#include "support/test_files.h"

namespace tavrix {
namespace {

using test::ScratchDir;

TEST(FailedWrites, ADirectoryIsNoFile) {
    ScratchDir dir;
    test::ControlOnDisk c;
    EXPECT_EQ(c.read(dir.path()), err::PathFileAccessError);
    c.control.put_Filename(fromUtf8(dir.path()));
    EXPECT_EQ(test::errorOf([&] { c.control.Save(); }), err::PathFileAccessError);
}

}  // namespace
}  // namespace tavrix
