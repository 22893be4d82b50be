// The control's stream form from an arbitrary container stream. The first
// byte chooses how the stream behaves: whether it knows its size, and how
// many bytes it hands out a read. A form that is accepted must be exactly
// the bytes it was read from; a refused one, or one whose values do not
// convert, must leave the control as it was.
#include <cstdint>

#include "fuzz/fuzz_platform.h"
#include "fuzz/saved_form_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    static test::FakePlatform fake;
    if (size == 0) return 0;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    const std::size_t mostPerRead = (data[0] >> 1) == 0 ? SIZE_MAX : (data[0] >> 1);
    fuzz::MemoryFormSource source(stream, (data[0] & 1) != 0, mostPerRead);

    Tavrix control(fake.platform);
    control.InitProperties();
    control.put_Filename(u"before.mp3");
    const std::vector<std::uint8_t> before = fuzz::savedBytes(control);
    try {
        StreamForm form = readStreamForm(source);
        if (form.serialised() != std::vector<std::uint8_t>(stream.begin(), stream.begin() +
                                                               static_cast<std::ptrdiff_t>(source.position)))
            __builtin_trap();
        control.ReadProperties(form);
    } catch (const RuntimeError& e) {
        const int n = e.number();
        if (n != err::InvalidFileFormat && n != err::TypeMismatch && n != err::Overflow && n != err::InvalidPicture)
            __builtin_trap();
        if (fuzz::savedBytes(control) != before) __builtin_trap();
        return 0;
    }
    fuzz::requireStableRestore(fake.platform, fuzz::savedBytes(control));
    return 0;
}
