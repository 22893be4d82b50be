/*
 * Reads the tag header at the file's start through 1-based positions and turns it into a verdict,
 * a tag size and an audio offset. readId3v2Header fills the struct that firstFramePosition then
 * needs, and each reader sets its place first, for the errors that a short file raises.
 */
#include "read/id3v2_header.h"

#include "read/file_blocks.h"

namespace tavrix {

std::int32_t syncsafeSize(std::span<const std::uint8_t, 4> b) {
    // Masking each top bit keeps the result below 2^28: 00 00 02 01 gives 2 * 128 + 1 = 257.
    return (b[0] & 0x7F) << 21 | (b[1] & 0x7F) << 14 | (b[2] & 0x7F) << 7 | (b[3] & 0x7F);
}

namespace {
constexpr const char* kPhase = "ID3v2 header";
constexpr std::int32_t kHeaderSize = 10;
// A version 4 tag may end with a copy of its header, which its size does not
// count.
constexpr std::uint8_t kFooterFlag = 0x10;
constexpr std::int32_t kFooterSize = 10;
}

bool hasId3v2Identifier(FileBlocks& file) {
    file.setPlace(kPhase);
    const auto id = file.bytesAt(1, 3, "the tag identifier");
    return id[0] == 'I' && id[1] == 'D' && id[2] == '3';
}

Id3v2Header readId3v2Header(FileBlocks& file) {
    Id3v2Header header;
    if (!hasId3v2Identifier(file)) return header;

    // The size is decoded before the version is looked at.
    header.tagSize = syncsafeSize(file.bytesAt(7, 4, "the tag size").first<4>());
    const auto versionAndFlags = file.bytesAt(4, 3, "the version and flags");
    const bool footer = versionAndFlags[0] == 4 && (versionAndFlags[2] & kFooterFlag) != 0;
    // A tagSize of 257 gives 267, or 277 with a footer.
    header.audioStart = kHeaderSize + header.tagSize + (footer ? kFooterSize : 0);
    // The version is tested first, so an unsynchronised version 4 tag counts as OtherVersion.
    if (versionAndFlags[0] != 3)
        header.verdict = Id3v2Verdict::OtherVersion;
    else if (versionAndFlags[2] & 0x80)
        header.verdict = Id3v2Verdict::Unsynchronised;
    else
        header.verdict = Id3v2Verdict::Readable;
    header.extendedHeader = (versionAndFlags[2] & 0x40) != 0;
    return header;
}

std::int64_t firstFramePosition(FileBlocks& file, const Id3v2Header& header) {
    constexpr std::int64_t kAfterTheHeader = 11;
    if (!header.extendedHeader) return kAfterTheHeader;
    file.setPlace(kPhase);
    const auto size = file.bytesAt(kAfterTheHeader, 4, "the extended header's size");
    // Widened before the shift, since a first byte of 0x80 or more would overflow an int. A size
    // of 6 gives position 21.
    const std::int64_t extendedSize = std::int64_t{size[0]} << 24 | size[1] << 16 | size[2] << 8 | size[3];
    return kAfterTheHeader + 4 + extendedSize;
}

}  // namespace tavrix
