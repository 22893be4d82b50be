// The command stopped while it reads a cover, as a user or a service
// manager stops it, leaves no copy of the cover in the temporary directory,
// and still ends as the signal says.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/picture_builder.h"
#include "support/test_files.h"

extern char** environ;

namespace tavrix::test {
namespace {

// Starts `tavrix read song` with TMPDIR on tmp, with the stopping signals at
// their default action whatever this test's parent left them at.
pid_t startRead(const std::string& song, const std::string& tmp) {
    std::vector<std::string> environment{"TMPDIR=" + tmp};
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("TMPDIR=")) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TAVRIX_CLI, command = "read", file = song;
    char* argv[] = {program.data(), command.data(), file.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    return failed ? -1 : pid;
}

bool isEmpty(const std::string& folder) { return std::filesystem::is_empty(folder); }

TEST(StoppedCommand, RemovesTheTemporaryPictureFileAndEndsByItsSignal) {
    ScratchDir dir;
    // A cover that takes the image library a while to decode, so that the
    // signal comes while its temporary file is there.
    const std::string song = dir.write(
        "song.mp3", TagBuilder()
                        .v23()
                        .frame("APIC", fixtures::apicData("image/jpeg", 3, "", fixtures::jpegPicture(3000, 3000)))
                        .audioFrames(2)
                        .bytes());
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string tmp = dir.file("tmp-" + std::to_string(signal));
        std::filesystem::create_directory(tmp);
        const pid_t pid = startRead(song, tmp);
        ASSERT_GT(pid, 0);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (isEmpty(tmp) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const bool fileThere = !isEmpty(tmp);
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(fileThere) << "the command made no temporary file";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_TRUE(isEmpty(tmp)) << "the cover's temporary file stayed behind";
    }
}

}  // namespace
}  // namespace tavrix::test
