// A Save that fails loses nothing: the file stays exactly as it was. The
// failures are made with POSIX means (another user, a file size limit), so
// the Linux suite runs these.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using test::ScratchDir;
using test::TagBuilder;

// Exits with the number of Save's error, after its detail on standard error.
[[noreturn]] void saveAndExit(const std::string& path) {
    test::ControlOnDisk c;
    c.control.put_Filename(fromUtf8(path));
    c.control.put_Song(u"new song");
    try {
        c.control.Save();
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "%s\n", e.detail().c_str());
        std::_Exit(e.number());
    }
    std::_Exit(0);
}

TEST(FailedWrites, ReadOnlyFileRaises70AndStaysAsItWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    const Bytes original = TagBuilder().audioFrames(2).bytes();
    const auto path = dir.write("ro.mp3", original);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    auto asUnprivileged = [&] {
        // Root may write anything; the check is made as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(201);
        saveAndExit(path);
    };
    EXPECT_EXIT(asUnprivileged(), ::testing::ExitedWithCode(err::PermissionDenied),
                "Save: opening \".*/ro\\.mp3\" for reading and writing");
    EXPECT_EQ(fixtures::readFile(path), original);
}

TEST(FailedWrites, FullDiskUndoesAPartialAppend) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    const Bytes original = TagBuilder().audioFrames(3).bytes();
    const auto path = dir.write("full.mp3", original);
    auto withFileSizeLimit = [&] {
        // Room for 50 of the 128 tag bytes: the append is cut short.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = original.size() + 50;
        rlimit r{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) std::_Exit(202);
        saveAndExit(path);
    };
    // The tag goes behind the three frames' 1,251 bytes.
    ASSERT_EQ(original.size(), 1251u);
    EXPECT_EXIT(withFileSizeLimit(), ::testing::ExitedWithCode(err::DiskFull),
                "Save, byte 1251: writing the 128-byte tag to \".*/full\\.mp3\"");
    EXPECT_EQ(fixtures::readFile(path), original);
}

}  // namespace
}  // namespace tavrix
