#pragma once
// What the phases of one Read share.
#include <cstdint>
#include <functional>

#include "base/checked.h"
#include "read/file_blocks.h"
#include "state/tavrix_state.h"

namespace tavrix {

struct ReadContext {
    TavrixState& state;
    FileBlocks& file;
    std::function<void(Integer)> raiseErrorEvent;
    // The picture step of the data pass: loads the attached picture of the
    // APIC frame whose data of size bytes begins at dataPos. None: pictures
    // are passed over like frames of no list.
    std::function<void(std::int32_t size, std::int64_t dataPos)> extractPicture;
};

}  // namespace tavrix
