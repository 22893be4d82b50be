#pragma once
#include <cstdint>

namespace tavrix {

struct ReadContext;

// Copies the picture of one APIC frame into a temporary file and loads it into
// the slot of its picture type.
void extractAttachedPicture(ReadContext& ctx, std::int32_t size, std::int64_t dataPos);

}  // namespace tavrix
