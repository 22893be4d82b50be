// A project that adds the source tree with add_subdirectory and links
// Tavrix::linux sees the headers an installation has, and none of src/: what
// it compiles against is what it would get from a package.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLists = R"(cmake_minimum_required(VERSION 3.20)
project(Consumer LANGUAGES CXX)
add_subdirectory(${TAVRIX_SOURCE} tavrix)
add_executable(reader reader.cpp inside.cpp)
target_link_libraries(reader PRIVATE Tavrix::linux)
)";

// Both faces, as a program includes them.
constexpr const char* kReader = R"(#include <tavrix/linux_platform.h>
#include <tavrix/report.h>
#include <tavrix/tavrix.h>

int main(int argc, char** argv) {
    tavrix::linux_platform::LinuxPlatform platform;
    tavrix::Tavrix control(platform.platform());
    return argc > 1 && tavrix::readFile(argv[1]).artist.empty() ? 1 : 0;
}
)";

// A header of the build's own, not a host's.
constexpr const char* kInside = "#include \"control/member_table.h\"\n";

// The compiler's command for source, as the build would run it.
std::string compileCommand(const fs::path& build, const std::string& source) {
    std::ifstream in(build / "compile_commands.json");
    for (const auto& entry : nlohmann::json::parse(in))
        if (entry["file"].get<std::string>().ends_with(source)) return entry["command"].get<std::string>();
    return {};
}

TEST(SubdirectoryConsumer, SeesTheHostHeadersAndNoneOfSrc) {
    test::ScratchDir dir;
    const fs::path consumer = fs::path(dir.path()) / "consumer";
    fs::create_directories(consumer);
    std::ofstream(consumer / "CMakeLists.txt") << kLists;
    std::ofstream(consumer / "reader.cpp") << kReader;
    std::ofstream(consumer / "inside.cpp") << kInside;
    const fs::path build = fs::path(dir.path()) / "build";
    auto r = test::runProcess({"cmake", "-S", consumer.string(), "-B", build.string(),
                               "-DTAVRIX_SOURCE=" TAVRIX_SOURCE_DIR, "-DTAVRIX_TESTS=OFF",
                               "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string reader = compileCommand(build, "reader.cpp");
    ASSERT_FALSE(reader.empty());
    const std::string src = fs::path(TAVRIX_SOURCE_DIR "/src").lexically_normal().string();
    EXPECT_EQ(reader.find(src), std::string::npos) << reader;
    EXPECT_EQ(reader.find(TAVRIX_SOURCE_DIR "/include"), std::string::npos) << reader;
    // The consumer's own sources compile as the build would compile them:
    // both faces of the library, and no header of the build's own.
    r = test::runProcess({"sh", "-c", "cd \"$0\" && " + reader + " -fsyntax-only", build.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    r = test::runProcess({"sh", "-c", "cd \"$0\" && " + compileCommand(build, "inside.cpp") + " -fsyntax-only",
                          build.string()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("control/member_table.h"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tavrix
