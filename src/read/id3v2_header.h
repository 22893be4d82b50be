#pragma once
// The ID3v2 header at the start of a file: whether there is a tag, whether
// Read can go on into its frames, and where the audio after it starts.
#include <cstdint>
#include <span>

namespace tavrix {

class FileBlocks;

// What the header allows: no tag; a version 3 tag whose frames Read goes on
// to; a tag of another version, or an unsynchronised one, whose frames Read
// passes over after the Error event says why (100, 101), to read on behind
// the tag.
enum class Id3v2Verdict { NoTag, Readable, OtherVersion, Unsynchronised };

struct Id3v2Header {
    Id3v2Verdict verdict = Id3v2Verdict::NoTag;
    std::int32_t tagSize = 0;     // the tag's bytes after its 10-byte header
    // The offset of the first audio byte: 0 without a tag, else behind the
    // header, the tag and a version 4 tag's footer.
    std::int32_t audioStart = 0;
    bool extendedHeader = false;  // flag bit 6: an extended header comes before the frames
};

// Whether the file begins with "ID3"; raises 62 (input past end of file) for
// a file shorter than that.
bool hasId3v2Identifier(FileBlocks& file);

// The 10-byte header at the start of the file; raises 62 when the file ends
// inside it.
Id3v2Header readId3v2Header(FileBlocks& file);

// Where the frames start (a 1-based position): right after the header, or
// after the extended header, whose size is a 32-bit big-endian number in
// front of it that does not count itself.
std::int64_t firstFramePosition(FileBlocks& file, const Id3v2Header& header);

// A syncsafe size: four bytes of seven bits each, most significant first.
std::int32_t syncsafeSize(std::span<const std::uint8_t, 4> bytes);

}  // namespace tavrix
