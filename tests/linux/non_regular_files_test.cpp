// Read and Save take only a regular file. A FIFO, a device or a socket under
// a song's name is refused with 75 at once: a FIFO without a writer would
// block the open for ever, and none of them has a length or bytes at offsets.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>

#include "support/process_runner.h"
#include "support/linux_control.h"

namespace tavrix::test {
namespace {

using namespace std::chrono_literals;

// The number and detail of the error that step raises, or a failure after a
// few seconds: a step that blocks in the open of the FIFO is released then
// by a writer's open, so that the test ends either way.
std::string errorWithin5s(const std::function<void()>& step, const std::string& fifo) {
    auto result = std::async(std::launch::async, [&] {
        try {
            step();
        } catch (const RuntimeError& e) {
            return std::to_string(e.number()) + " " + e.detail();
        }
        return std::string("no error");
    });
    if (result.wait_for(5s) == std::future_status::ready) return result.get();
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    const std::string error = result.get();
    if (writer >= 0) ::close(writer);
    return "still waiting after 5 s, then " + error;
}

class UnixSocket {
public:
    explicit UnixSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~UnixSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;
    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

TEST(NonRegularFiles, ReadAndSaveRefuseAnythingButARegularFileAtOnce) {
    ScratchDir dir;
    const std::string fifo = dir.file("x.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.file("s.mp3");
    const UnixSocket socket(socketPath);
    ASSERT_TRUE(socket.bound());
    const std::string song = dir.write("song.mp3", TagBuilder().audioFrames(2).id3v1({.song = "Real"}).bytes());
    const std::string link = dir.file("link.mp3");
    ASSERT_EQ(::symlink(song.c_str(), link.c_str()), 0);

    for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero"), socketPath, dir.path()}) {
        SCOPED_TRACE(path);
        LinuxControlOnDisk c;
        c.control.put_Filename(fromUtf8(path));
        EXPECT_EQ(errorWithin5s([&] { c.control.Read(); }, fifo), "75 Read: opening \"" + path + "\" for reading");
        EXPECT_EQ(errorWithin5s([&] { c.control.Save(); }, fifo),
                  "75 Save: opening \"" + path + "\" for reading and writing");
    }
    // A link to a regular file is that file.
    LinuxControlOnDisk c;
    EXPECT_EQ(c.read(link), 0);
    EXPECT_EQ(c.control.get_Song(), u"Real");

    // The command goes through the same platform (timeout exits with 124).
    for (const char* command : {"read", "save"}) {
        const ProcessResult r = runProcess({"timeout", "5", TAVRIX_CLI, command, fifo});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_TRUE(r.err.starts_with(fifo + ": Error 75: Path/File access error (")) << r.err;
    }
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
}

}  // namespace
}  // namespace tavrix::test
