#include "linux/xdg_url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace tavrix::linux_platform {

namespace {

// Spawn attributes and file actions released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions); }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

void XdgUrlOpener::open(const Text& url) {
    std::string program = "xdg-open";
    std::string address = toUtf8(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    SpawnSetup setup;
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), &setup.actions, nullptr, argv, environ) != 0) return;
    // The opener may take as long as the browser it starts; reap it whenever
    // it ends instead of holding the About box until then.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        int status = 0;
        waitpid(pid, &status, WNOHANG);
    }
}

}  // namespace tavrix::linux_platform
