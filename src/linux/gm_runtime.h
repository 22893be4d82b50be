#pragma once
// GraphicsMagick's start-up, done once per process whichever thread asks
// first, with the decoding limits that keep a hostile picture from exhausting
// the machine.
#include <cstdint>

namespace tavrix::linux_platform {

struct DecodeLimits {
    std::int64_t width;      // pixels
    std::int64_t height;     // pixels
    std::int64_t pixels;     // width * height of one image
    std::int64_t memoryBytes;
};

inline constexpr DecodeLimits kDecodeLimits{16384, 16384, 25'000'000, 256LL * 1024 * 1024};

// Starts GraphicsMagick and sets the limits; safe to call from any thread.
void ensureGraphicsMagick();

}  // namespace tavrix::linux_platform
