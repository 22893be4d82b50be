#pragma once
// An attached picture from its APIC frame, through a temporary file, into the
// picture slot of its type.
#include <cstdint>

namespace tavrix {

class FileBlocks;
struct Platform;
struct TavrixState;

// The frame's data of size bytes begins at the 1-based position dataPos.
void extractAttachedPicture(TavrixState& state, Platform& platform, FileBlocks& file, std::int32_t size,
                            std::int64_t dataPos);

}  // namespace tavrix
