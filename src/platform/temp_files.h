#pragma once
#include "base/text.h"

namespace tavrix {

class TempFiles {
public:
    virtual ~TempFiles() = default;
    // Creates a new, empty file in the temporary directory whose name begins
    // with namePrefix, exclusively (never reusing a name), and returns its path.
    virtual Text createUnique(const Text& namePrefix) = 0;
};

}  // namespace tavrix
