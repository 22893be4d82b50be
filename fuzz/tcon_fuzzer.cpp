// DecodeTCON of arbitrary text: as single-byte characters, then as UTF-16.
#include <cstdint>
#include <span>

#include "control/tavrix.h"
#include "fuzz/fuzz_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tavrix::fuzz::FuzzPlatform fuzz;
    static tavrix::Tavrix control(fuzz.platform);
    tavrix::Text texts[2] = {tavrix::bytesToText(std::span(data, size)), {}};
    // Low byte first: 0x28 0x31 gives the one unit 0x3128. An odd last byte is left out, and i + 1
    // < size also ends the loop at once on empty input.
    for (std::size_t i = 0; i + 1 < size; i += 2) texts[1] += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    for (tavrix::Text& text : texts) {
        const tavrix::Text before = text;
        try {
            const tavrix::Text result = control.DecodeTCON(text);
            if (!text.empty()) __builtin_trap();  // success consumes the whole text
            (void)result;
        } catch (const tavrix::RuntimeError&) {
            // A refused text must still come out shorter than it went in; an empty one cannot, so
            // it is exempt.
            if (text.size() >= before.size() && !before.empty()) __builtin_trap();
        }
    }
    return 0;
}
