#pragma once
// The second flag byte of an ID3v2.3 frame header: compression, encryption
// and grouping, each of which puts bytes of its own in front of the frame's
// data.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavrix {

namespace frame_flags {
inline constexpr std::uint8_t kCompression = 0x80;  // adds the 4-byte decompressed size
inline constexpr std::uint8_t kEncryption = 0x40;   // adds the method's byte
inline constexpr std::uint8_t kGrouping = 0x20;     // adds the group's byte
inline constexpr std::uint8_t kAddingBytes = kCompression | kEncryption | kGrouping;
}  // namespace frame_flags

// The largest frame that inflation makes: what a picture may take when it is
// decoded, since a compressed APIC frame holds one.
inline constexpr std::int64_t kLargestInflatedFrame = 256LL * 1024 * 1024;

// The data of a frame whose format flags hold one of kAddingBytes, from the
// bytes behind its header: without what the flags add, inflated when it is
// compressed (into a new last element of inflated, which then holds it).
// None for a frame that Read passes over: an encrypted one, a compressed one
// that does not inflate to its decompressed size within
// kLargestInflatedFrame, or one too short for what its flags add.
std::optional<std::span<const std::uint8_t>> plainFrameData(std::span<const std::uint8_t> stored,
                                                            std::uint8_t formatFlags,
                                                            std::vector<std::vector<std::uint8_t>>& inflated);

}  // namespace tavrix
