#pragma once
#include "base/text.h"

namespace tavrix {

class TempFiles {
public:
    virtual ~TempFiles() = default;
    // Creates a new, empty file in the temporary directory whose name begins
    // with namePrefix, exclusively (never reusing a name), and returns its path.
    virtual Text createUnique(const Text& namePrefix) = 0;
    // Removes a file that createUnique made, or raises the platform's error
    // and keeps it. A platform that cleans up behind a process that is
    // stopped knows from these two which of its files are still there.
    virtual void remove(const Text& path) = 0;
};

}  // namespace tavrix
