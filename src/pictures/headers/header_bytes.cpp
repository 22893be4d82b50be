/*
 * Reads integers of either byte order from a picture's bytes and turns a missing field into an
 * invalid-picture error. The integer readers go through need and require to the range test in
 * holds before they index, and require hands its text to refuse, which puts the format in front.
 */
#include "pictures/headers/header_bytes.h"

#include <algorithm>

#include "base/runtime_error.h"
#include "pictures/decode_limits.h"

namespace tavrix::picture_headers {

void refuse(std::string_view format, const std::string& what) {
    std::string detail(format);
    raise(err::InvalidPicture, detail.append(" picture: ").append(what));
}

std::string countOfBytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

void requireWithinLimits(std::string_view format, std::int64_t width, std::int64_t height) {
    if (withinDecodeLimits(width, height)) return;
    refuse(format, std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is outside the decoding limits of 1 to " + std::to_string(kDecodeLimits.width) +
                       " x " + std::to_string(kDecodeLimits.height) + " and " +
                       std::to_string(kDecodeLimits.pixels) + " pixels");
}

// Four bytes wanted at byte 20 of 22 read as "its header (4 bytes at byte 20) runs past the end of
// its 22 bytes".
void ByteView::require(std::uint64_t offset, std::uint64_t length, std::string_view what) const {
    if (holds(offset, length)) return;
    std::string text(what);
    refuse(format_, text.append(" (").append(countOfBytes(length)).append(" at byte ").append(std::to_string(offset))
                        .append(") runs past the end of its ").append(countOfBytes(size())));
}

void ByteView::need(std::uint64_t offset, std::uint64_t length) const { require(offset, length, "its header"); }

// Too few bytes give false, not a refusal, so checkIcon can use it to tell a PNG from a bitmap.
bool ByteView::startsWith(std::span<const std::uint8_t> signature, std::uint64_t offset) const {
    return holds(offset, signature.size()) &&
           std::equal(signature.begin(), signature.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::uint8_t ByteView::u8(std::uint64_t offset) const {
    need(offset, 1);
    return bytes_[offset];
}

std::uint16_t ByteView::u16le(std::uint64_t offset) const {
    need(offset, 2);
    return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
}

std::uint32_t ByteView::u32le(std::uint64_t offset) const {
    // Checked as a whole first, so a field cut in half is reported as 4 bytes at its own offset.
    need(offset, 4);
    return std::uint32_t{u16le(offset)} | std::uint32_t{u16le(offset + 2)} << 16;
}

std::uint16_t ByteView::u16be(std::uint64_t offset) const {
    need(offset, 2);
    return static_cast<std::uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
}

std::uint32_t ByteView::u32be(std::uint64_t offset) const {
    need(offset, 4);
    // Each half is widened before the shift; a 16-bit value would be promoted to int and could
    // shift into its sign bit.
    return std::uint32_t{u16be(offset)} << 16 | std::uint32_t{u16be(offset + 2)};
}

// The result borrows the same bytes, which must outlive it, and counts its offsets from 0 again.
ByteView ByteView::sub(std::uint64_t offset, std::uint64_t length, std::string_view what) const {
    require(offset, length, what);
    return ByteView(bytes_.subspan(offset, length), format_);
}

}  // namespace tavrix::picture_headers
