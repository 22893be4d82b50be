#include "support/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

namespace tavrix::testing {

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
    for (char& c : name)
        if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() /
            ("tavrix-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::write(const std::string& name, const Bytes& bytes) const {
    const std::string p = file(name);
    fixtures::writeFile(p, bytes);
    return p;
}

int ControlOnDisk::read(const std::string& path) {
    control.put_Filename(fromUtf8(path));
    return errorOf([&] { control.Read(); });
}

}  // namespace tavrix::testing
