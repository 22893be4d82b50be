// A Save that fails loses nothing: the file stays exactly as it was. The
// failures are made with POSIX means (another user, a file size limit, a
// full file system), so the Linux suite runs these.
//
// Each failure is made in a child process, forked where it stands ("fast"
// death tests): the child saves the very file the parent wrote and then
// checks. A child started afresh ("threadsafe") would run the test from its
// top and make a scratch folder of its own, and the parent would compare a
// file that nobody touched.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using test::ScratchDir;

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

// Bytes of no particular pattern: Save reads none of them but the last 128.
Bytes fileOf(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return bytes;
}

void forkWhereItStands() { GTEST_FLAG_SET(death_test_style, "fast"); }

TEST(FailedWrites, ReadOnlyFileRaises70AndStaysAsItWas) {
    forkWhereItStands();
    ScratchDir dir;
    const Bytes original = fileOf(1000);
    const auto path = dir.write("ro.mp3", original);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    auto asUnprivileged = [&] {
        // Root may write anything; the check is made as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(201);
        saveAndExit(path);
    };
    EXPECT_EXIT(asUnprivileged(), ::testing::ExitedWithCode(err::PermissionDenied),
                "Save: opening .*ro\\.mp3.* for reading and writing");
    EXPECT_EQ(fixtures::readFile(path), original);
}

TEST(FailedWrites, AnAppendCutShortByTheFileSizeLimitIsUndone) {
    forkWhereItStands();
    ScratchDir dir;
    const Bytes original = fileOf(2000);
    const auto path = dir.write("limit.mp3", original);
    auto withFileSizeLimit = [&] {
        // ulimit -f 2: 2,048 bytes, room for 48 of the 128 tag bytes.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{2048, 2048};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) std::_Exit(202);
        saveAndExit(path);
    };
    EXPECT_EXIT(withFileSizeLimit(), ::testing::ExitedWithCode(err::DiskFull),
                "Save, byte 2000: writing the 128-byte tag to .*limit\\.mp3");
    EXPECT_EQ(fixtures::readFile(path), original);
}

TEST(FailedWrites, AnAppendToAFullFileSystemIsUndone) {
    forkWhereItStands();
    // A file system of two pages of its own, in a mount namespace of this
    // process's own, which ends with the process.
    if (::unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
    ScratchDir dir;
    const std::string disk = dir.file("disk");
    std::filesystem::create_directory(disk);
    ASSERT_EQ(::mount("tavrix-test", disk.c_str(), "tmpfs", 0, "size=8k"), 0) << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};

    // 8,100 bytes fill the first page and most of the second: 92 of the tag's
    // bytes fit, the rest finds no room.
    const Bytes original = fileOf(8100);
    const std::string path = disk + "/full.mp3";
    fixtures::writeFile(path, original);
    ASSERT_EQ(fixtures::readFile(path), original) << "the file system holds the whole file";
    EXPECT_EXIT(saveAndExit(path), ::testing::ExitedWithCode(err::DiskFull),
                "Save, byte 8100: writing the 128-byte tag to .*full\\.mp3");
    EXPECT_EQ(fixtures::readFile(path), original);
}

}  // namespace
}  // namespace tavrix
