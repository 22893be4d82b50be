#pragma once
#include <array>
#include <cstdint>

namespace tavrix {

struct TavrixState;
class FileAccess;

using Id3v1Record = std::array<std::uint8_t, 128>;

// The 128-byte ID3v1.1 record of the current properties (ID3v1 when Track is
// 0). Settles Track to 0 outside 1 to 255; the text properties stay as set.
// A genre byte without a name that Read found, and that nothing has replaced
// since, is written back as it was.
Id3v1Record buildId3v1Record(TavrixState& state);

// Writes the record over the file's tag, or appends it when the file has none.
void saveTag(TavrixState& state, FileAccess& files);

}  // namespace tavrix
