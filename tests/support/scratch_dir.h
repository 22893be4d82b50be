/*
 * Makes a uniquely named directory under the system's temporary directory on construction and
 * deletes the whole tree on destruction.
 */
#pragma once
// A fresh folder for one test's files, removed with everything in it.
#include <filesystem>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tavrix::testing {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-test-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern must be writable and afterwards holds the
        // real name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        // A removal that fails is ignored, as a destructor must not throw.
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tavrix::testing
