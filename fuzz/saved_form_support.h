#pragma once
// What the fuzz targets of the saved forms share: a container's stream over
// the input, and the control's saved state as bytes, to tell whether a
// refused restore changed anything and whether a restored control saves the
// same form again.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "control/stream_form.h"
#include "control/tavrix.h"

namespace tavrix::fuzz {

// A stream over bytes that may or may not know its size, and that may hand
// out only a few bytes a read.
class MemoryFormSource final : public FormSource {
public:
    MemoryFormSource(std::span<const std::uint8_t> bytes, bool knowsSize, std::size_t mostPerRead)
        : bytes_(bytes), knowsSize_(knowsSize), mostPerRead_(mostPerRead) {}
    std::size_t read(std::span<std::uint8_t> buffer) override {
        const std::size_t n = std::min({buffer.size(), bytes_.size() - position, mostPerRead_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position), n, buffer.begin());
        position += n;
        return n;
    }
    std::optional<std::uint64_t> bytesLeft() override {
        return knowsSize_ ? std::optional<std::uint64_t>(bytes_.size() - position) : std::nullopt;
    }
    std::size_t position = 0;

private:
    std::span<const std::uint8_t> bytes_;
    bool knowsSize_;
    std::size_t mostPerRead_;
};

// The control's saved rows, as the stream form writes them.
inline std::vector<std::uint8_t> savedBytes(Tavrix& control) {
    StreamForm form;
    control.WriteProperties(form);
    return form.serialised();
}

// A control restored from what another saved saves the same again.
inline void requireStableRestore(Platform& platform, const std::vector<std::uint8_t>& saved) {
    Tavrix again(platform);
    StreamForm form = StreamForm::parse(saved);
    again.ReadProperties(form);
    if (savedBytes(again) != saved) __builtin_trap();
}

}  // namespace tavrix::fuzz
