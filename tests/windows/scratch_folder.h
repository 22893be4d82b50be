#pragma once
// A folder of its own for each test, in the system's temporary folder, and
// the errors of the runtime as numbers.
#include <filesystem>
#include <string_view>

#include "base/runtime_error.h"
#include "support/error_of.h"
#include "base/text.h"

namespace tavrix::test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The full path of name inside the folder, as the control holds paths.
    Text file(std::u16string_view name) const;

private:
    std::filesystem::path path_;
};

}  // namespace tavrix::test
