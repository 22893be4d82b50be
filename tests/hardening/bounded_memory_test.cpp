// Memory is bounded by the file, not by the sizes its headers declare.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>

#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using test::ScratchDir;
using test::TagBuilder;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Reads path in a child whose address space is capped, and exits with the
// runtime error number (0 for success).
[[noreturn]] void readUnderCap(const std::string& path, rlim_t capBytes) {
    test::ControlOnDisk c;
    rlimit cap{capBytes, capBytes};
    if (::setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(200);
    std::_Exit(c.read(path));
}

TEST(BoundedMemory, DeclaredSizesReserveNothingBeyondTheFile) {
    if (kSanitized) GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    // Measure what the process itself takes, then allow 64 MB above it.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t cap = pages * 4096 + 64 * 1024 * 1024;

    struct Case {
        const char* what;
        fixtures::Bytes bytes;
    };
    const Case cases[] = {
        {"tag of 256 MB in 1 KB", TagBuilder().v23().declaredSize(0x0FFFFFFF).frame("TIT2", "\0t"s).padding(1000).bytes()},
        {"frame of 16 MB in 1 KB", TagBuilder().v23().declaredSize(0x0FFFFFFF).frameWithSize("TIT2", 0xFFFFFF, fixtures::Bytes(900, 1)).bytes()},
        {"APIC of 16 MB in 1 KB", TagBuilder().v23().declaredSize(0x0FFFFFFF).frameWithSize("APIC", 0xFFFFFF,
            fixtures::apicData("image/png", 3, "d", fixtures::Bytes(800, 7))).bytes()},
        {"APIC scan without a zero byte", TagBuilder().v23().declaredSize(0x0FFFFFFF)
            .frameWithSize("APIC", 0xFFFFFF, fixtures::Bytes(900, 'a')).bytes()},
    };
    for (const Case& k : cases) {
        const auto path = dir.write("f.mp3", k.bytes);
        EXPECT_EXIT(readUnderCap(path, cap), ::testing::ExitedWithCode(err::InputPastEndOfFile), "") << k.what;
    }
}

}  // namespace
}  // namespace tavrix
