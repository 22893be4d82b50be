// What a host gets from an installation: the headers it includes, each one
// compiling on its own, and the package that find_package finds, wherever
// the installation is moved to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/process_runner.h"
#include "support/test_files.h"
#include "fixtures/tag_builder.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A consumer as the README has it: one source that includes each installed
// header alone, warnings as errors, and a program that reads a file.
constexpr const char* kConsumerLists = R"(cmake_minimum_required(VERSION 3.20)
project(Consumer LANGUAGES CXX)
find_package(Tavrix REQUIRED)
get_target_property(include_dirs Tavrix::core INTERFACE_INCLUDE_DIRECTORIES)
file(GLOB_RECURSE headers RELATIVE ${include_dirs} ${include_dirs}/*.h)
foreach(header IN LISTS headers)
  string(MAKE_C_IDENTIFIER ${header} name)
  file(WRITE ${CMAKE_BINARY_DIR}/alone/${name}.cpp "#include <${header}>\n")
  list(APPEND alone ${CMAKE_BINARY_DIR}/alone/${name}.cpp)
endforeach()
add_library(alone OBJECT ${alone})
target_link_libraries(alone PRIVATE Tavrix::linux)
target_compile_options(alone PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
add_executable(reader reader.cpp)
target_link_libraries(reader PRIVATE Tavrix::linux)
add_executable(folder_reader folder_reader.cpp)
target_link_libraries(folder_reader PRIVATE Tavrix::linux)
)";

// The source of reader, which is run below with one path. It exits with 2 when the argument count
// is wrong and with 1 when Read throws, so the status alone tells these apart from a good read.
// The path is widened one char at a time, which names the right file only while the path is ASCII.
// A good read prints the number of text frames, the name of the first and the bitrate, with blanks
// between them.
constexpr const char* kReader = R"(#include <tavrix/linux_platform.h>
#include <tavrix/tavrix.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    tavrix::linux_platform::LinuxPlatform platform;
    tavrix::Tavrix control(platform.platform());
    control.InitProperties();
    const std::string path = argv[1];
    control.put_Filename(tavrix::Text(path.begin(), path.end()));
    try {
        control.Read();
    } catch (const tavrix::RuntimeError& e) {
        std::cout << "error " << e.number() << "\n";
        return 1;
    }
    tavrix::Integer n = 1;
    const tavrix::Text id = control.TextFrameName(n);
    std::cout << control.TextFrameNum() << " " << std::string(id.begin(), id.end()) << " "
              << control.get_Bitrate() << "\n";
}
)";

// A program that reads a folder through the report, as a C++ program that
// reads a library does.
constexpr const char* kFolderReader = R"(#include <tavrix/report.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".mp3") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const tavrix::FileReport r = tavrix::readFile(path);
        std::cout << path.filename().string() << ": ";
        if (r.error)
            std::cout << "error " << r.error->number << "\n";
        else
            std::cout << r.artist << ", " << r.textFrames.size() << " frames, " << r.bitrate << "\n";
    }
}
)";

// Each step needs the one before it: install, move, configure, build, run. Hence ASSERT on the
// commands that prepare and EXPECT on what the programs print. cmake --install copies what is
// already built and builds nothing itself, so the tree in TAVRIX_BINARY_DIR must be complete
// before this test runs.
TEST(InstalledPackage, HostsIncludeOnlyTheirHeadersAndFindThePackageWhereverItIs) {
    test::ScratchDir dir;
    const fs::path staged = fs::path(dir.path()) / "staged";
    auto r = test::runProcess({"cmake", "--install", TAVRIX_BINARY_DIR, "--prefix", staged.string()});
    ASSERT_EQ(r.status, 0) << r.err;

    // Nothing under include/ but tavrix/; the two a host names, and none of
    // the internals.
    const fs::path include = staged / "include";
    std::set<std::string> installed;
    for (const auto& entry : fs::recursive_directory_iterator(include))
        if (entry.is_regular_file()) installed.insert(fs::relative(entry.path(), include).string());
    // rfind from position 0 can match only at the very start, so this is a prefix test:
    // tavrix/report.h gives 0, a header installed beside that folder gives npos.
    for (const std::string& name : installed) EXPECT_EQ(name.rfind("tavrix/", 0), 0u) << name;
    for (const char* name : {"tavrix/tavrix.h", "tavrix/linux_platform.h", "tavrix/report.h"})
        EXPECT_TRUE(installed.count(name)) << name;
    // Only the names listed are looked up, so a new internal header is covered once it is added
    // here.
    for (const char* name : {"tavrix/control/member_table.h", "tavrix/control/member_values.h",
                             "tavrix/read/frame_routing.h", "tavrix/automation/tavrix_dispatch.h",
                             "tavrix/linux/posix_file_access.h", "tavrix/linux/graphics_api.h",
                             "tavrix/cli/report_text.h", "tavrix/pictures/picture_header.h"})
        EXPECT_FALSE(installed.count(name)) << name;

    // Moved after it is installed, as a package's files are.
    const fs::path prefix = fs::path(dir.path()) / "moved";
    // Nothing is left at the staged path after this, so a package file that still holds that
    // absolute path breaks the configuring or the build below.
    fs::rename(staged, prefix);

    const fs::path consumer = fs::path(dir.path()) / "consumer";
    fs::create_directories(consumer);
    // Each unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before cmake reads it.
    std::ofstream(consumer / "CMakeLists.txt") << kConsumerLists;
    std::ofstream(consumer / "reader.cpp") << kReader;
    std::ofstream(consumer / "folder_reader.cpp") << kFolderReader;
    const fs::path build = fs::path(dir.path()) / "build";
    // The moved prefix is all the consumer learns about the package. TAVRIX_TEST_LINK_FLAGS is
    // joined to the literal before it at compile time, so it has to be defined as a string
    // literal, even when there are no flags.
    r = test::runProcess({"cmake", "-S", consumer.string(), "-B", build.string(),
                          "-DCMAKE_PREFIX_PATH=" + prefix.string(),
                          "-DCMAKE_EXE_LINKER_FLAGS=" TAVRIX_TEST_LINK_FLAGS});
    ASSERT_EQ(r.status, 0) << r.err;
    // The build is the header check itself: a header that needs another one included first, or
    // that gives a warning, fails here. Both streams go into the message because a build tool may
    // print the compiler's words on either.
    r = test::runProcess({"cmake", "--build", build.string(), "-j4"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // The frame's first byte is its encoding byte, zero here. The s suffix keeps it: read as a
    // plain C string, the literal would end before the A.
    const auto file = dir.write("song.mp3", fixtures::TagBuilder()
                                                .v23()
                                                .frame("TALB", "\0Album"s)
                                                .audio(fixtures::mpegFrame(0xFFFB9064))
                                                .bytes());
    r = test::runProcess({(build / "reader").string(), file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 TALB 128\n");

    // 57 bytes cannot hold the 128 of an ID3v1 tag, hence the error 63 expected for this file.
    dir.write("short.mp3", test::Bytes(57, 0xFF));
    dir.write("v1.mp3", fixtures::TagBuilder().audio(fixtures::mpegFrame(0xFFFB9064)).id3v1({.artist = "Nadia Vell"})
                            .bytes());
    r = test::runProcess({(build / "folder_reader").string(), dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The lines follow the sorted names. song.mp3 has no artist, so nothing stands before its
    // comma; v1.mp3 has its artist from the ID3v1 tag and no frames. The failed file neither ends
    // the loop nor changes the status.
    EXPECT_EQ(r.out, "short.mp3: error 63\nsong.mp3: , 1 frames, 128\nv1.mp3: Nadia Vell, 0 frames, 128\n");
}

}  // namespace
}  // namespace tavrix
