// Warnings are errors when Tavrix is built on its own, and only when a project that adds it
// asks for that.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;

// Only configures each project and looks for the flags in the compile commands that CMake writes
// out; nothing is compiled.
TEST(BuildWarnings, ErrorsOnlyWhereTavrixIsTheTopLevelProjectOrAskedFor) {
    test::ScratchDir dir;
    const fs::path consumer = fs::path(dir.path()) / "consumer";
    fs::create_directories(consumer);
    // Adding the sources as a subdirectory makes Consumer the top-level project, which is the
    // difference under test.
    std::ofstream(consumer / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.20)\n"
           "project(Consumer LANGUAGES CXX)\n"
           "add_subdirectory(\"" TAVRIX_SOURCE_DIR "\" tavrix)\n";

    struct Case {
        const char* what;
        fs::path source;
        std::vector<std::string> options;
        bool werror;
    };
    const std::vector<Case> cases = {
        {"on its own", TAVRIX_SOURCE_DIR, {}, true},
        {"on its own, turned off", TAVRIX_SOURCE_DIR, {"-DTAVRIX_WERROR=OFF"}, false},
        {"added by a project", consumer, {}, false},
        {"added by a project that asks for it", consumer, {"-DTAVRIX_WERROR=ON"}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh build directory, since CMake's cache would carry a TAVRIX_WERROR
        // set by one case into the next.
        const fs::path build = fs::path(dir.path()) / ("build-" + std::to_string(n++));
        std::vector<std::string> argv = {"cmake", "-S", c.source.string(), "-B", build.string(),
                                         "-DTAVRIX_TESTS=OFF", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        const auto r = test::runProcess(argv);
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream in(build / "compile_commands.json");
        std::ostringstream commands;
        commands << in.rdbuf();
        // Guards the check below: a missing or empty file holds no -Werror either, and would pass
        // the cases that expect none.
        ASSERT_NE(commands.str().find("read/"), std::string::npos) << "the core's sources are listed";
        // Compares presence with expectation, so a flag that turns up unasked fails as much as one
        // that is missing.
        EXPECT_EQ(commands.str().find("-Werror") != std::string::npos, c.werror);
        EXPECT_NE(commands.str().find("-Wall"), std::string::npos) << "the warnings themselves stay on";
    }
}

}  // namespace
}  // namespace tavrix
