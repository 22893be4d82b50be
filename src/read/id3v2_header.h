#pragma once
#include <cstdint>
#include <span>

namespace tavrix {

class FileBlocks;

enum class Id3v2Verdict { NoTag, Readable, OtherVersion, Unsynchronised };

struct Id3v2Header {
    Id3v2Verdict verdict = Id3v2Verdict::NoTag;
    // Bytes of the tag after its 10-byte header: the full 28-bit size.
    std::int32_t tagSize = 0;
    // 0-based offset of the first audio byte: tagSize + 10, or 0 without a tag.
    std::int32_t audioStart = 0;
};

// Reads the 10-byte header at the start of the file (error 62 when a tag's
// header is cut short).
Id3v2Header readId3v2Header(FileBlocks& file);

// The 28-bit size of the four size bytes, of which only the low 7 bits count.
std::int32_t syncsafeSize(std::span<const std::uint8_t, 4> bytes);

}  // namespace tavrix
