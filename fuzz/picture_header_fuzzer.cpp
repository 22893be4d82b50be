// The picture header checks on arbitrary bytes: they refuse with 481 or pass
// a picture within the decoding limits, and never read past the bytes; given
// a head of the bytes, they say what they say over the whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "base/runtime_error.h"
#include "pictures/decode_limits.h"
#include "pictures/picture_header.h"

namespace {

using namespace tavrix;

// Picture bytes of which only the first part is at hand, while size() and whole() still answer for
// all of them. It owns nothing, so the input must outlive it, and length must not exceed the
// input's size.
class Head final : public PictureBytes {
public:
    Head(std::span<const std::uint8_t> whole, std::size_t length) : whole_(whole), length_(length) {}
    std::int64_t size() override { return static_cast<std::int64_t>(whole_.size()); }
    std::span<const std::uint8_t> head() override { return whole_.first(length_); }
    std::span<const std::uint8_t> whole() override { return whole_; }

private:
    std::span<const std::uint8_t> whole_;
    std::size_t length_;
};

using Verdict = std::tuple<int, std::string, std::optional<std::tuple<PictureFormat, std::int64_t, std::int64_t>>>;

// Reduces a check to a value that can be compared: error number and detail for a refusal, format
// and size for a pass, and 0 without a header when the check returns none. Traps on a pass beyond
// the limits or an error other than InvalidPicture.
template <class Step>
Verdict verdictOf(Step step) {
    try {
        const std::optional<PictureHeader> header = step();
        if (!header) return {0, "", std::nullopt};
        if (!withinDecodeLimits(header->width, header->height)) __builtin_trap();
        return {0, "", std::tuple(header->format, header->width, header->height)};
    } catch (const RuntimeError& e) {
        if (e.number() != err::InvalidPicture) __builtin_trap();
        return {e.number(), e.detail(), std::nullopt};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The verdict is dropped, as the traps inside verdictOf are the test here.
    verdictOf([&] { return std::optional(checkPictureHeader(bytes)); });
    const Verdict standard = verdictOf([&] { return std::optional(checkStandardLoaderPicture(bytes)); });
    const Verdict decoder = verdictOf([&] { return checkDecoderPicture(bytes); });
    // An input of 100 bytes is tried with heads of 50, 25 and 64; 4096 is skipped, since first()
    // may not go past the end.
    for (const std::size_t length : {size / 2, size / 4, std::size_t{64}, std::size_t{4096}}) {
        if (length > size) continue;
        Head head(bytes, length);
        if (verdictOf([&] { return std::optional(checkStandardLoaderPicture(head)); }) != standard) __builtin_trap();
        if (verdictOf([&] { return checkDecoderPicture(head); }) != decoder) __builtin_trap();
    }
    return 0;
}
