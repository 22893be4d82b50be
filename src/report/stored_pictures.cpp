/*
 * Walks a file's ID3v2 tag a second time, apart from any control, and copies out its APIC frames.
 * The header is judged first, then the frame headers are scanned into a table, and reading the
 * frame data from that table calls the handler that fills the result.
 */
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
    // The frames of the tag as Read takes them, flags' bytes removed and
    // inflated; nothing is routed or loaded, so the state stays untouched.
    TavrixState unused(nullptr);
    ReadContext ctx{unused, blocks, [](Integer) {}, {[&](ApicFrameData& frame) {
                        const auto data = frame.whole();
                        const ApicHeader apic = readApicHeader(data, frame.dataPos());
                        // The picture is what follows the APIC header: with a headerLength of 14,
                        // a frame of 1014 bytes gives 1000 bytes of data.
                        const auto bytes = data.subspan(static_cast<std::size_t>(apic.headerLength));
                        pictures.push_back({apic.pictureType, toUtf8(apic.mimeType), {bytes.begin(), bytes.end()}});
                    }}};
    FrameTable table = scanFrameHeaders(ctx, header.tagSize, firstFramePosition(blocks, header));
    readFrameData(ctx, table);
    return pictures;
}

}  // namespace tavrix
