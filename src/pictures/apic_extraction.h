#pragma once
// An attached picture from its APIC frame, through a temporary file, into the
// picture slot of its type.
#include <cstdint>
#include <span>

namespace tavrix {

struct Platform;
struct TavrixState;

// frame: the data of the APIC frame (behind what its flags add, inflated when
// compressed), which begins in the file at the 1-based position dataPos.
void extractAttachedPicture(TavrixState& state, Platform& platform, std::span<const std::uint8_t> frame,
                            std::int64_t dataPos);

}  // namespace tavrix
