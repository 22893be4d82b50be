// ReadProperties from an arbitrary form file, then WriteProperties of what
// was restored.
#include <cstdint>
#include <string_view>

#include "control/tavrix.h"
#include "fuzz/fuzz_platform.h"
#include "cli/json_form_bag.h"
#include "cli/linux_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tavrix::fuzz::FuzzPlatform fuzz;
    static const tavrix::cli::LinuxPngCodec png;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The platform lives as long as the process, but each input gets a new control, so no property
    // carries over to the next.
    tavrix::Tavrix control(fuzz.platform);
    try {
        auto bag = tavrix::cli::JsonFormBag::fromJson(text, png);
        control.ReadProperties(bag);
    } catch (const tavrix::RuntimeError&) {
    }
    // Also reached when the restore raised a RuntimeError, so the save runs on whatever state that
    // left.
    tavrix::cli::JsonFormBag saved(png);
    control.WriteProperties(saved);
    (void)saved.toJson();
    return 0;
}
