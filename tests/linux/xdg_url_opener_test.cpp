// The desktop's URL opener gets the address as its one argument.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "linux/xdg_url_opener.h"
#include "support/test_files.h"

namespace tavrix::linux_platform {
namespace {

// Puts a stand-in xdg-open first on PATH for the life of the object.
class FakeOpenerOnPath {
public:
    // Make the directory before this object, so that PATH is put back before the directory goes
    // away.
    explicit FakeOpenerOnPath(const test::ScratchDir& dir) : record_(dir.file("record")) {
        const std::string script = dir.file("xdg-open");
        // The script writes its argument count and then each argument on its own line. It writes
        // to a .tmp file and renames it, so record() can't open a half-written record.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$TAVRIX_RECORD.tmp\"\n"
                                 "mv \"$TAVRIX_RECORD.tmp\" \"$TAVRIX_RECORD\"\n";
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        // The old PATH stays behind the new directory because the script still has to find mv.
        setenv("PATH", (dir.path() + ":" + savedPath_).c_str(), 1);
        setenv("TAVRIX_RECORD", record_.c_str(), 1);
    }
    ~FakeOpenerOnPath() {
        setenv("PATH", savedPath_.c_str(), 1);
        unsetenv("TAVRIX_RECORD");
    }
    FakeOpenerOnPath(const FakeOpenerOnPath&) = delete;
    FakeOpenerOnPath& operator=(const FakeOpenerOnPath&) = delete;

    // What the opener was given, once it has run.
    std::string record() const {
        // The script may finish after open() has returned, so this polls: 500 tries of 10 ms,
        // about five seconds.
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(record_);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "(never ran)";
    }

private:
    std::string record_;
    std::string savedPath_;
};

TEST(XdgUrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    test::ScratchDir dir;
    FakeOpenerOnPath opener(dir);
    // A shell would split this at the space, the semicolon and the ampersand, and expand $HOME and
    // the backquotes. The leading 1 in the expected record shows it came as one argument.
    const std::string url = "https://koratel.example/a b;touch \"$HOME/x\"&`id`";
    XdgUrlOpener().open(fromUtf8(url));
    EXPECT_EQ(opener.record(), "1\n" + url + "\n");
}

TEST(XdgUrlOpener, AMissingOpenerIsSilent) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    // With no directory to search, xdg-open can't be found.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_NO_THROW(XdgUrlOpener().open(u"https://koratel.example/tavrix"));
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace tavrix::linux_platform
