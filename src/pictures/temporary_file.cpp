#include "pictures/temporary_file.h"

#include <utility>

#include "base/runtime_error.h"
#include "platform/file_access.h"

namespace tavrix {

TemporaryFile::TemporaryFile(FileAccess& files, Text path) : files_(files), path_(std::move(path)) {}

TemporaryFile::~TemporaryFile() {
    if (removed_) return;
    try {
        files_.remove(path_);
    } catch (const RuntimeError&) {
        // Already on an error path: that error is the one to report.
    }
}

void TemporaryFile::remove() {
    removed_ = true;
    files_.remove(path_);
}

}  // namespace tavrix
