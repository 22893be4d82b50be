#pragma once
// GraphicsMagick's start-up, done once per process whichever thread asks
// first, with the decoding limits (the core's, the same on every platform)
// that keep a hostile picture from exhausting the machine.
#include <cstdint>

#include "pictures/decode_limits.h"

namespace tavrix::linux_platform::graphics {

// Starts GraphicsMagick and sets the limits; safe to call from any thread.
void ensureGraphicsMagick();

}  // namespace tavrix::linux_platform::graphics
