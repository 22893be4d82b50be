/*
 * Makes a new, uniquely named folder for the object's lifetime and deletes it with its contents at
 * the end; file() builds paths inside it.
 */
#include "scratch_folder.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace tavrix::test {

ScratchFolder::ScratchFolder() {
    const auto base = std::filesystem::temp_directory_path();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            base / ("tavrix-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) +
                    "-" + std::to_string(attempt));
        // create_directory returns false for a folder that already exists, so a taken name leads
        // to the next attempt and path_ names a folder made here.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
}

ScratchFolder::~ScratchFolder() {
    // Read-only files would stop the removal.
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    // The error_code overload reports failure through ec, since a destructor must not throw.
    std::filesystem::remove_all(path_, ec);
}

Text ScratchFolder::file(std::u16string_view name) const {
    const std::wstring full = (path_ / std::wstring(name.begin(), name.end())).wstring();
    return Text(full.begin(), full.end());
}

}  // namespace tavrix::test
