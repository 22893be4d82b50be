#include "state/frame_list.h"

#include "base/runtime_error.h"

namespace tavrix {

Integer entryCount(const FrameList& list) {
    if (!list.exists()) raise(err::SubscriptOutOfRange);
    return narrow<Integer>(list.upperBound());
}

const FrameEntry& entryAt(const FrameList& list, Integer frameNumber) {
    // Compared unsigned, so a negative number fails like one that is too large.
    const auto index = static_cast<std::uint32_t>(static_cast<std::int32_t>(frameNumber));
    if (!list.exists() || index >= list.elementCount()) raise(err::SubscriptOutOfRange);
    return list.element(index);
}

}  // namespace tavrix
