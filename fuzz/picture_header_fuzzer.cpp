// The picture header checks on arbitrary bytes: they refuse with 481 or pass
// a picture within the decoding limits, and never read past the bytes.
#include <cstdint>
#include <span>

#include "base/runtime_error.h"
#include "pictures/decode_limits.h"
#include "pictures/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto check = [&](auto&& step) {
        try {
            const std::optional<PictureHeader> header = step();
            if (header && !withinDecodeLimits(header->width, header->height)) __builtin_trap();
        } catch (const RuntimeError& e) {
            if (e.number() != err::InvalidPicture) __builtin_trap();
        }
    };
    check([&] { return std::optional(checkPictureHeader(bytes)); });
    check([&] { return std::optional(checkStandardLoaderPicture(bytes)); });
    check([&] { return checkDecoderPicture(bytes); });
    return 0;
}
