#include "report/stored_pictures.h"

#include "read/apic_header.h"
#include "read/file_blocks.h"
#include "read/frame_table.h"
#include "read/id3v2_header.h"
#include "read/read_context.h"
#include "state/tavrix_state.h"

namespace tavrix {

std::vector<StoredPicture> storedPictures(FileAccess& files, const Text& filename) {
    std::vector<StoredPicture> pictures;
    const auto file = files.openForReading(filename);
    FileBlocks blocks(*file);
    if (!hasId3v2Identifier(blocks)) return pictures;
    const Id3v2Header header = readId3v2Header(blocks);
    if (header.verdict != Id3v2Verdict::Readable) return pictures;
    blocks.preload(header.audioStart);
    // The frame table of the tag, as Read scans it; nothing is routed or
    // loaded, so the state it would fill stays untouched.
    TavrixState unused(nullptr);
    ReadContext ctx{unused, blocks, [](Integer) {}, nullptr};
    const FrameTable table = scanFrameHeaders(ctx, header.tagSize, firstFramePosition(blocks, header));
    for (std::size_t i = 1; i < table.size(); ++i) {
        const FrameRecord& record = table[i];
        if (!record.is("APIC")) continue;
        const ApicHeader apic = readApicHeader(blocks, record.DataPos);
        const std::int64_t length = std::int64_t{record.Size} - apic.headerLength;
        const auto bytes = length > 0 ? blocks.bytesAt(record.DataPos + apic.headerLength, length, "the picture data")
                                      : std::span<const std::uint8_t>();
        pictures.push_back({apic.pictureType, toUtf8(apic.mimeType), {bytes.begin(), bytes.end()}});
    }
    return pictures;
}

}  // namespace tavrix
