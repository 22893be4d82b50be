#pragma once
// What the phases of one Read share.
#include <cstdint>
#include <functional>

#include "automation/checked.h"
#include "control/tavrix_state.h"
#include "platform/platform.h"
#include "read/file_blocks.h"

namespace tavrix {

struct ReadContext {
    TavrixState& state;
    FileBlocks& file;
    Platform& platform;
    std::function<void(Integer)> raiseErrorEvent;
};

}  // namespace tavrix
