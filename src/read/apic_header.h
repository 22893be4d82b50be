#pragma once
// The small header in front of an APIC frame's picture data: text encoding,
// MIME type, picture type and description.
#include <cstdint>
#include <span>
#include <string>

#include "base/checked.h"
#include "base/text.h"

namespace tavrix {

// The phase that reads APIC frames, as the detail of an error names it.
inline constexpr const char* kApicPhase = "APIC extraction";

struct ApicHeader {
    Text mimeType;
    Integer pictureType = 0;  // the slot index, 0 to 255 as read
    Text description;
    Integer headerLength = 0;  // bytes in front of the picture data
};

// Reads the header from frame, the data of the APIC frame that begins at the
// 1-based position dataPos. The texts end inside the frame: a frame that ends
// before a terminator or before the picture type is error 5; a header longer
// than 32767 bytes is error 6.
ApicHeader readApicHeader(std::span<const std::uint8_t> frame, std::int64_t dataPos);

// "APIC extraction, APIC frame at byte 10": the APIC frame whose data starts
// at dataPos, as the detail of an error names it.
std::string apicFramePlace(std::int64_t dataPos);

// The image type named by a MIME type: what follows "image/", or the whole
// MIME type when it does not start so.
Text imageTypeOf(const Text& mimeType);

}  // namespace tavrix
