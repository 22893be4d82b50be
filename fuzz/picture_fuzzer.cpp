// Both picture readers on arbitrary bytes, under the decoding limits.
#include <cstdint>
#include <span>

#include "base/runtime_error.h"
#include "linux/gm_formats.h"
#include "linux/gm_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (auto formats : {tavrix::linux_platform::standardLoaderFormats(), tavrix::linux_platform::pictureDecoderFormats()}) {
        try {
            (void)tavrix::linux_platform::decodePicture(bytes, formats);
        } catch (const tavrix::RuntimeError&) {
        }
    }
    return 0;
}
