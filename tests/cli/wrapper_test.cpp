// The ./tavrix wrapper: it builds only when something changed, costs little when nothing did,
// and lets a user who cannot write to the checkout run it.
//
// Each test copies the real wrapper into a small checkout of its own whose program is one C++
// file, so that the builds it starts are real CMake builds that take a second, and a cmake on
// PATH ahead of the real one logs every call the wrapper makes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sstream>

#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::runProcess;
using test::ScratchDir;

// Creates missing parent folders and replaces any earlier content, so it serves both to set up a
// checkout and to edit one.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the text has left the
    // stream's buffer before a wrapper is started.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// As touch(1) does: the time is the file system's own, not one taken from a finer clock.
void touch(const fs::path& path) { ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0); }

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return {};
}

// Source of a program that prints its version and then each argument in brackets. Called with tcon
// and "a b", v1 prints v1 [tcon] [a b], which shows that the space did not split the argument. The
// version lands inside a printf format, so it must hold no percent sign, quote or backslash.
std::string program(const std::string& version) {
    return "#include <cstdio>\n"
           "int main(int argc, char** argv) {\n"
           "    std::printf(\"" + version + "\");\n"
           "    for (int i = 1; i < argc; ++i) std::printf(\" [%s]\", argv[i]);\n"
           "    std::printf(\"\\n\");\n"
           "}\n";
}

// Every entry under a folder with its modification time and size.
std::map<std::string, std::pair<fs::file_time_type, std::uintmax_t>> snapshot(const fs::path& dir) {
    // Times of subfolders are kept too, so a file made and removed again inside one still shows.
    // Entries that are not regular files count as size 0.
    std::map<std::string, std::pair<fs::file_time_type, std::uintmax_t>> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        entries[e.path().string()] = {e.last_write_time(), e.is_regular_file() ? e.file_size() : 0};
    return entries;
}

// A scratch folder with four parts: the checkout, the logs, a bin folder with the logging cmake,
// and a home for the wrapper's user. Tests change the checkout, run the wrapper, and then ask
// which cmake calls that run caused.
class FakeCheckout {
public:
    FakeCheckout() {
        fs::create_directories(root_);
        fs::copy_file(TAVRIX_SOURCE_DIR "/tavrix", root_ / "tavrix");
        // Others need read and execute rights here, as one test runs this copy as the user nobody.
        fs::permissions(root_ / "tavrix", fs::perms(0755));
        // The target's name decides the name of the built file, which a test later starts directly
        // as build/tavrix.
        writeText(root_ / "CMakeLists.txt",
                  "cmake_minimum_required(VERSION 3.20)\n"
                  "project(WrapperCheck LANGUAGES CXX)\n"
                  "option(TAVRIX_TESTS \"unused here\" OFF)\n"
                  "add_executable(tavrix src/cli/main.cpp)\n");
        writeText(root_ / "src/cli/main.cpp", program("v1"));
        writeText(root_ / "tools/notes.txt", "tools\n");
        writeText(root_ / "cmake/notes.txt", "cmake\n");
        setPackages("cmake g++");
        // Logs go where any user may write, so that a run as another user is logged too.
        fs::create_directories(logs_);
        fs::permissions(logs_, fs::perms(0777));
        // The log is made in advance and opened to everyone. Otherwise a run as another user could
        // not append to a file owned by the first.
        writeText(logs_ / "cmake.log", "");
        fs::permissions(logs_ / "cmake.log", fs::perms(0666));
        // Appends the arguments as one line, then hands over to the real cmake with exec, so that
        // status and output are those of the real program.
        writeText(bin_ / "cmake", "#!/bin/sh\necho \"$*\" >> " + (logs_ / "cmake.log").string() +
                                      "\nexec " + findOnPath("cmake") + " \"$@\"\n");
        fs::permissions(bin_ / "cmake", fs::perms(0755));
        fs::create_directories(home_);
    }

    const fs::path& root() const { return root_; }
    const fs::path& home() const { return home_; }
    // The list is a comment inside the script, so a new list changes the file's text and not what
    // it does. The script installs nothing; it echoes its arguments to standard error, where the
    // tests look for it.
    void setPackages(const std::string& packages) {
        writeText(root_ / "scripts/install-deps",
                  "#!/bin/sh\n# packages: " + packages + "\necho \"install-deps $*\" >&2\n");
        fs::permissions(root_ / "scripts/install-deps", fs::perms(0755));
    }
    void write(const std::string& relative, const std::string& text) const { writeText(root_ / relative, text); }

    // The wrapper's arguments for env(1), run with our cmake first on PATH and a home of its own.
    std::vector<std::string> wrapperCommand(const std::vector<std::string>& args) const {
        // The two variables are removed so that settings of whoever runs the tests cannot move the
        // build or the cache out of the scratch folder.
        std::vector<std::string> argv = {"env", "-u", "TAVRIX_BUILD_DIR", "-u", "XDG_CACHE_HOME",
                                         "PATH=" + bin_.string() + ":" + std::getenv("PATH"),
                                         "HOME=" + home_.string(), (root_ / "tavrix").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    ProcessResult run(const std::vector<std::string>& args = {}) const { return runProcess(wrapperCommand(args)); }

    // The calls made to cmake since the last look.
    std::vector<std::string> newCmakeCalls() {
        // Each look moves the mark to the end of the log: after two logged calls and a look, a
        // third call is returned alone. Tests therefore also call this just to discard what their
        // set-up caused.
        const auto lines = test::linesOf(readText(logs_ / "cmake.log"));
        std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, lines.size())),
                                       lines.end());
        seen_ = lines.size();
        return fresh;
    }
    // A configuring call also reaches the log, so the number of lines alone does not tell whether
    // a build ran. Only a line that begins with --build counts.
    static bool builds(const std::vector<std::string>& calls) {
        return std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("--build", 0) == 0; });
    }

private:
    // Must stay the first member: the paths below are initialised from it in order of declaration,
    // and it is destroyed after them.
    ScratchDir scratch_;
    fs::path root_ = fs::path(scratch_.path()) / "checkout";
    fs::path logs_ = fs::path(scratch_.path()) / "logs";
    fs::path bin_ = fs::path(scratch_.path()) / "bin";
    fs::path home_ = fs::path(scratch_.path()) / "home";
    std::size_t seen_ = 0;
};

TEST(Wrapper, SecondCallWithNothingChangedStartsNoBuildAndCostsLittleMoreThanTheProgram) {
    FakeCheckout checkout;
    auto r = checkout.run({"tcon", "a b"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "v1 [tcon] [a b]\n");
    // The first run has to install and build, which proves that the silence checked for the second
    // run is not just a missing message.
    EXPECT_NE(r.err.find("install-deps build"), std::string::npos) << r.err;
    ASSERT_TRUE(FakeCheckout::builds(checkout.newCmakeCalls()));

    r = checkout.run({"tcon", "a b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "v1 [tcon] [a b]\n");
    EXPECT_EQ(r.err, "") << "no install-deps, no build output";
    EXPECT_EQ(checkout.newCmakeCalls(), std::vector<std::string>{});

    // The best of a few runs of each, so that a busy machine does not decide it.
    using Clock = std::chrono::steady_clock;
    // Returns the shortest of ten runs. Load on the machine can only lengthen a run, so the
    // minimum is the steadiest measure.
    const auto best = [](const std::vector<std::string>& argv) {
        auto fastest = Clock::duration::max();
        for (int i = 0; i < 10; ++i) {
            const auto start = Clock::now();
            EXPECT_EQ(runProcess(argv).status, 0);
            fastest = std::min(fastest, Clock::now() - start);
        }
        return fastest;
    };
    const auto wrapper = best(checkout.wrapperCommand({"tcon", "x"}));
    // Started through env as the wrapper command is, so the cost of env cancels out and the
    // difference is the wrapper's own time.
    const auto direct = best({"env", (checkout.root() / "build/tavrix").string(), "tcon", "x"});
    EXPECT_LT(wrapper - direct, std::chrono::milliseconds(50))
        << "wrapper " << std::chrono::duration<double, std::milli>(wrapper).count() << " ms, program "
        << std::chrono::duration<double, std::milli>(direct).count() << " ms";
    // Covers the timed runs as well: none of them called cmake.
    EXPECT_EQ(checkout.newCmakeCalls(), std::vector<std::string>{});
}

TEST(Wrapper, RebuildsOnceForEachChangeOfTheSourcesAndReinstallsOnAChangedPackageList) {
    FakeCheckout checkout;
    ASSERT_EQ(checkout.run().status, 0);
    // Drops the calls of the first build, so that the loop sees only what its changes cause.
    checkout.newCmakeCalls();

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* output;
    };
    // The order matters. The first change sets the v2 that the later rows still expect, and the
    // last removes the file that the third created. The functions run one by one in the loop, not
    // when the list is made.
    const std::vector<Change> changes = {
        {"an edited source", [&] { checkout.write("src/cli/main.cpp", program("v2")); }, "v2\n"},
        {"a touched CMakeLists.txt", [&] { touch(checkout.root() / "CMakeLists.txt"); }, "v2\n"},
        {"a new file under tools/", [&] { checkout.write("tools/more/new.txt", "new\n"); }, "v2\n"},
        {"an edited file under cmake/", [&] { checkout.write("cmake/notes.txt", "changed\n"); }, "v2\n"},
        {"a removed source folder entry", [&] { fs::remove(checkout.root() / "tools/more/new.txt"); }, "v2\n"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        auto r = checkout.run();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, change.output);
        EXPECT_TRUE(FakeCheckout::builds(checkout.newCmakeCalls()));
        EXPECT_EQ(r.err.find("install-deps"), std::string::npos) << "the packages did not change";
        // A second run without a change shows that the first one recorded its build as current.
        r = checkout.run();
        EXPECT_EQ(r.out, change.output);
        EXPECT_EQ(checkout.newCmakeCalls(), std::vector<std::string>{}) << "one build per change";
    }

    // A failed build is not taken for a good one: the next call tries again.
    checkout.write("src/cli/main.cpp", "int main( {\n");
    // The second attempt meets the same broken source with no further edit, so it builds again
    // only if the failure was not recorded as a success.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto r = checkout.run();
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("main.cpp"), std::string::npos) << "the compiler's message is shown: " << r.err;
        EXPECT_TRUE(FakeCheckout::builds(checkout.newCmakeCalls())) << "attempt " << attempt;
    }
    checkout.write("src/cli/main.cpp", program("v3"));
    EXPECT_EQ(checkout.run().out, "v3\n");
    // Clears the log of the repair build, or the check for no build after the package change would
    // find it.
    checkout.newCmakeCalls();

    // A changed package list runs install-deps again, and only once; the sources did not change.
    checkout.setPackages("cmake g++ libnew-dev");
    auto r = checkout.run();
    EXPECT_NE(r.err.find("install-deps build"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "v3\n");
    EXPECT_FALSE(FakeCheckout::builds(checkout.newCmakeCalls()));
    // An empty standard error means that neither install-deps nor a build spoke, so the new list
    // was remembered.
    r = checkout.run();
    EXPECT_EQ(r.err, "");
}

// Four wrappers start on an outdated checkout. All must print the new version, yet the log may
// hold only one build, so the others have to wait for it or find it done.
TEST(Wrapper, CallsMadeTogetherAfterAChangeShareOneBuild) {
    FakeCheckout checkout;
    ASSERT_EQ(checkout.run().status, 0);
    checkout.newCmakeCalls();
    checkout.write("src/cli/main.cpp", program("v2"));
    std::vector<std::future<ProcessResult>> calls;
    // The async policy gives each call a thread of its own; the default policy could put them off
    // until get and run them one after another.
    for (int i = 0; i < 4; ++i) calls.push_back(std::async(std::launch::async, [&] { return checkout.run(); }));
    for (auto& call : calls) {
        const auto r = call.get();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "v2\n");
    }
    // Read only after every call has returned, when no wrapper can still add to the log.
    const auto cmake = checkout.newCmakeCalls();
    EXPECT_EQ(std::count_if(cmake.begin(), cmake.end(), [](const std::string& c) { return c.rfind("--build", 0) == 0; }), 1)
        << cmake.size() << " calls";
}

TEST(Wrapper, UserWhoCannotWriteToTheCheckoutRunsItAndWritesNothingThere) {
    const passwd* nobody = ::getpwnam("nobody");
    // Changing owner and user needs root, so an ordinary test run skips this.
    if (::geteuid() != 0 || !nobody || !test::haveProgram("setpriv"))
        GTEST_SKIP() << "needs root, the user nobody and setpriv";
    FakeCheckout checkout;
    ASSERT_EQ(checkout.run().status, 0);
    // Root made this folder, and nobody must be able to create a cache in it.
    ASSERT_EQ(::chown(checkout.home().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    checkout.newCmakeCalls();
    // Runs the wrapper under the user and group ids of nobody. Clearing the supplementary groups
    // matters, since rights kept from root's groups could still open the checkout for writing.
    const auto asNobody = [&] {
        std::vector<std::string> argv = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                         "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
        const auto wrapper = checkout.wrapperCommand({"read"});
        argv.insert(argv.end(), wrapper.begin(), wrapper.end());
        return runProcess(argv);
    };

    // Up to date: the checkout's own build runs, and nothing is written anywhere.
    auto before = snapshot(checkout.root());
    auto r = asNobody();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "v1 [read]\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(checkout.newCmakeCalls(), std::vector<std::string>{});
    EXPECT_TRUE(snapshot(checkout.root()) == before) << "the checkout changed";
    EXPECT_TRUE(fs::is_empty(checkout.home()));

    // Out of date: the build goes into the user's cache, once, and still nothing into the checkout.
    checkout.write("src/cli/main.cpp", program("v2"));
    // Taken again because the edit itself changed the checkout; compared with the older picture,
    // even a correct run would fail.
    before = snapshot(checkout.root());
    r = asNobody();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "v2 [read]\n");
    EXPECT_TRUE(FakeCheckout::builds(checkout.newCmakeCalls()));
    EXPECT_TRUE(snapshot(checkout.root()) == before) << "the checkout changed";
    std::vector<fs::path> cached;
    // With XDG_CACHE_HOME removed, the cache is looked for under HOME. A single entry means one
    // build folder for this checkout.
    for (const auto& e : fs::directory_iterator(checkout.home() / ".cache/tavrix")) cached.push_back(e.path());
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_TRUE(fs::exists(cached[0] / "tavrix"));
    EXPECT_EQ(fs::status(cached[0] / "tavrix").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    struct stat st {};
    ASSERT_EQ(::stat(cached[0].c_str(), &st), 0);
    // The owner shows that the build was made by the other user and not left there by root.
    EXPECT_EQ(st.st_uid, nobody->pw_uid);

    // The cached build must now serve as the checkout's own did: same output, no message, no cmake
    // call.
    r = asNobody();
    EXPECT_EQ(r.out, "v2 [read]\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(checkout.newCmakeCalls(), std::vector<std::string>{});
    EXPECT_TRUE(snapshot(checkout.root()) == before);
}

}  // namespace
}  // namespace tavrix
