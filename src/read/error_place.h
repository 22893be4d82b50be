#pragma once
// Where in a file an error arose, in the words of its detail: the phase, then
// the byte or the frame, as in "frame routing, TXXX frame at byte 120". Bytes
// count from 0. These build text, so they are called only when an error is
// raised.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavrix {

// "ID3v1 phase, byte 0"
std::string bytePlace(std::string_view phase, std::int64_t offset);

// "frame routing, TXXX frame at byte 120": the frame whose 10-byte header
// begins at headerOffset.
std::string framePlace(std::string_view phase, std::span<const std::uint8_t, 4> frameId,
                       std::int64_t headerOffset);

// The 0-based offset of the header of the frame whose data begins at the
// 1-based position dataPos.
constexpr std::int64_t frameHeaderOffset(std::int64_t dataPos) { return dataPos - 11; }

// The four bytes of a frame ID; a byte that is no printable ASCII character
// shows as \xNN.
std::string frameIdText(std::span<const std::uint8_t, 4> frameId);

// "1 byte", "14 bytes"
std::string byteCount(std::int64_t count);

// A file's name in double quotes.
std::string quotedName(std::string_view name);

}  // namespace tavrix
