#pragma once
#include "base/checked.h"
#include "state/frame_list.h"

namespace tavrix {

// The number of entries; 9 for a list that does not exist, 6 above 32767.
Integer entryCount(const FrameList& list);
// The entry numbered frameNumber (0 is the empty element 0); 9 outside 0 to
// the count, and for a list that does not exist.
const FrameEntry& entryAt(const FrameList& list, Integer frameNumber);

}  // namespace tavrix
