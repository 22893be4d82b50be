// Both picture readers on arbitrary bytes, under the decoding limits. The
// readers take a file, as the control hands them one: each input is written
// to a file of this process's own temporary directory first.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "base/runtime_error.h"
#include "fixtures/tag_builder.h"
#include "fuzz_platform.h"
#include "linux/gm_decode.h"
#include "linux/gm_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (tavrix::fuzz::usePrivateTempDir(), true);
    (void)ready;
    const std::string path = std::string(std::getenv("TMPDIR")) + "/input";
    tavrix::fixtures::writeFile(path, tavrix::fixtures::Bytes(data, data + size));
    for (auto formats : {tavrix::linux_platform::standardLoaderFormats(), tavrix::linux_platform::pictureDecoderFormats()}) {
        try {
            (void)tavrix::linux_platform::decodePictureFile(tavrix::fromUtf8(path), formats);
        } catch (const tavrix::RuntimeError&) {
        }
    }
    ::unlink(path.c_str());
    return 0;
}
