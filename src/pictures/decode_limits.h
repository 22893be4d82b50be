#pragma once
// The largest picture the control takes, on every platform: what a loader may
// decode, what the headers of a picture may declare before any loader sees
// it, and what a saved form may hold. A hostile picture of a few bytes that
// claims more than this is refused instead of exhausting the host's memory.
#include <cstdint>

namespace tavrix {

struct DecodeLimits {
    std::int64_t width;        // pixels
    std::int64_t height;       // pixels
    std::int64_t pixels;       // width * height of one image
    std::int64_t memoryBytes;  // what decoding one image may take
};

inline constexpr DecodeLimits kDecodeLimits{16384, 16384, 25'000'000, 256LL * 1024 * 1024};

// Four bytes a pixel: what a decoded picture takes at least.
inline constexpr std::int64_t kBytesPerDecodedPixel = 4;

// True for a picture of width x height pixels (each at least 1) that the
// limits allow. Any int64 values may be given: nothing here can overflow.
constexpr bool withinDecodeLimits(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1 || width > kDecodeLimits.width || height > kDecodeLimits.height) return false;
    const std::int64_t pixels = width * height;  // at most 2^28 here
    return pixels <= kDecodeLimits.pixels && pixels * kBytesPerDecodedPixel <= kDecodeLimits.memoryBytes;
}

static_assert(withinDecodeLimits(16384, 1) && !withinDecodeLimits(16385, 1) && !withinDecodeLimits(5000, 5001));
static_assert(kDecodeLimits.pixels * kBytesPerDecodedPixel <= kDecodeLimits.memoryBytes);

}  // namespace tavrix
