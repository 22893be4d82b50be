#include "pictures/temporary_file.h"

#include <utility>

#include "base/runtime_error.h"
#include "platform/temp_files.h"

namespace tavrix {

TemporaryFile::TemporaryFile(TempFiles& tempFiles, Text path) : tempFiles_(tempFiles), path_(std::move(path)) {}

TemporaryFile::~TemporaryFile() {
    if (removed_) return;
    try {
        tempFiles_.remove(path_);
    } catch (...) {
        // Already on an error path: that error is the one to report, and
        // nothing may leave a destructor that runs while it unwinds.
    }
}

void TemporaryFile::remove() {
    // Marked only once it is removed: a removal that fails is tried again by
    // the destructor as the error it raised unwinds the stack.
    tempFiles_.remove(path_);
    removed_ = true;
}

}  // namespace tavrix
