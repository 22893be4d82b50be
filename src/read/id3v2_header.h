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
    // Flag bit 6: an extended header stands at position 11, before the frames.
    bool extendedHeader = false;
};

// Whether the file begins with the identifier "ID3" (error 62 for a file
// shorter than 3 bytes).
bool hasId3v2Identifier(FileBlocks& file);

// Reads the 10-byte header at the start of the file (error 62 when a tag's
// header is cut short).
Id3v2Header readId3v2Header(FileBlocks& file);

// The 1-based position of the first frame header: 11, or behind the extended
// header when there is one. Its size is the four bytes at position 11, most
// significant first, not counting those four bytes.
std::int64_t firstFramePosition(FileBlocks& file, const Id3v2Header& header);

// The 28-bit size of the four size bytes, of which only the low 7 bits count.
std::int32_t syncsafeSize(std::span<const std::uint8_t, 4> bytes);

}  // namespace tavrix
