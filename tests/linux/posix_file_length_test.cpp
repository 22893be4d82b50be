// A file's length as the open found it serves the reads; a write or a resize
// through the same handle makes the handle ask again.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/tag_builder.h"
#include "linux/posix_file_access.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

TEST(PosixFileLength, FollowsWritesAndResizesOfTheHandle) {
    test::ScratchDir dir;
    const Text path = fromUtf8(dir.file("f.bin"));
    fixtures::writeFile(dir.file("f.bin"), fixtures::Bytes(10, 1));
    linux_platform::PosixFileAccess files;

    EXPECT_EQ(files.openForReading(path)->length(), 10);
    const auto file = files.openForUpdate(path);
    EXPECT_EQ(file->length(), 10);
    const std::vector<std::uint8_t> five(5, 2);
    file->writeAt(20, five);
    EXPECT_EQ(file->length(), 25);
    file->resize(3);
    EXPECT_EQ(file->length(), 3);
    EXPECT_EQ(files.openForReading(path)->length(), 3);
    EXPECT_EQ(files.openForWriting(path)->length(), 0);
}

}  // namespace
}  // namespace tavrix
