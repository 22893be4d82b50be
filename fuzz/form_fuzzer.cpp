// ReadProperties from an arbitrary form file, then WriteProperties of what
// was restored.
#include <cstdint>
#include <string_view>

#include "control/tavrix.h"
#include "fuzz/fuzz_platform.h"
#include "linux/json_form_bag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tavrix::fuzz::FuzzPlatform fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tavrix::Tavrix control(fuzz.platform);
    try {
        auto bag = tavrix::linux_platform::JsonFormBag::fromJson(text);
        control.ReadProperties(bag);
    } catch (const tavrix::RuntimeError&) {
    }
    tavrix::linux_platform::JsonFormBag saved;
    control.WriteProperties(saved);
    (void)saved.toJson();
    return 0;
}
