// The hostile files of the fixture builder through the whole Linux platform:
// every Read ends in a result or a numbered error and leaves no temporary
// file behind. (The Windows suites hold the same files to the outcomes the
// system's loaders give, and to a bound on memory.)
#include <gtest/gtest.h>

#include <set>

#include "fixtures/hostile_files.h"
#include "support/linux_control.h"
#include "support/picture_files.h"

namespace tavrix::test {
namespace {

TEST(HostileFiles, EveryReadEndsInAResultOrANumberedError) {
    ScratchDir files;  // outside the temporary directory the control uses
    TmpdirScope tmp;
    LinuxControlOnDisk c;
    const std::set<int> numbered{0, 5, 6, 53, 62, 63, 340, 481};
    for (const fixtures::HostileFile& file : fixtures::hostileFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(numbered.count(c.read(files.write(file.name, file.bytes))));
        EXPECT_TRUE(tmp.entries().empty()) << "a temporary file stayed behind";
    }
}

}  // namespace
}  // namespace tavrix::test
