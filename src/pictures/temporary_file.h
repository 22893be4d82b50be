#pragma once
#include "base/text.h"

namespace tavrix {

class TempFiles;

// A temporary picture file that is removed on every path: by remove() where
// the loading ends normally, else by its destructor, so that an error
// never leaves picture data behind on disk.
class TemporaryFile {
public:
    TemporaryFile(TempFiles& tempFiles, Text path);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const Text& path() const { return path_; }
    // Removes the file now; a failure is the platform's runtime error, and
    // the destructor tries once more.
    void remove();

private:
    TempFiles& tempFiles_;
    Text path_;
    bool removed_ = false;
};

}  // namespace tavrix
