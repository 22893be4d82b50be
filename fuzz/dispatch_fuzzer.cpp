// The dispatch console on arbitrary request lines. Every file a request names
// lives in memory.
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/cli_host.h"
#include "cli/linux_host.h"
#include "fuzz/fuzz_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tavrix::fuzz::FuzzPlatform fuzz;
    static tavrix::cli::LinuxHostPlatform host(fuzz.platform);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    tavrix::cli::runDispatchSession(host, in, out, (size & 1) != 0);
    tavrix::fuzz::requireEmptyTempDir();
    return 0;
}
