/*
 * Makes and removes the scratch directory of a test, lists and fills it, and runs the control's
 * Read on a file with its error turned into a number.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace tavrix::test {

ScratchDir::ScratchDir() {
    // A new directory under a random name: creating it is what claims the name.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate = base / ("tavrix-test-" + std::to_string(random() % 1000000000000u));
        // A name already taken gives false and the next attempt draws another; other failures
        // throw at once.
        if (std::filesystem::create_directory(candidate)) path_ = candidate.string();
    }
    if (path_.empty()) throw std::runtime_error("no scratch directory could be made");
#ifndef _WIN32
    // Readable by everyone, so that a test may run a step as an ordinary user.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
#endif
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    // Lists the top level only, in no particular order, so a test that compares names should sort
    // them first.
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
    // Read takes its path from the Filename property, so that is set first; a failure in this
    // setter is not caught by errorOf.
    control.put_Filename(fromUtf8(path));
    return errorOf([&] { control.Read(); });
}

}  // namespace tavrix::test
