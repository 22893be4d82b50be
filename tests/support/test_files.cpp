#include "support/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

namespace tavrix::test {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // Readable by everyone, so that a test may run a step as an ordinary user.
    std::filesystem::permissions(pattern, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    return names;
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

}  // namespace tavrix::test
