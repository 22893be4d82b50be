#include "read/frame_table.h"

#include "read/error_place.h"
#include "read/read_context.h"

namespace tavrix {

namespace {
constexpr std::int64_t kFirstFramePosition = 11;
constexpr std::int64_t kFrameHeaderSize = 10;
// Room for a typical tag's frames without growing the table on the way.
constexpr std::size_t kUsualFrameCount = 32;
constexpr const char* kPhase = "frame table";
}  // namespace

FrameTable scanFrameHeaders(ReadContext& ctx, std::int32_t tagSize, std::int64_t firstPosition) {
    FrameTable table;
    table.reserve(kUsualFrameCount);
    table.emplace_back();  // element 0, never a frame
    std::int64_t scanPosition = firstPosition;
    // Behind an extended header, a frame header must fit inside the tag.
    if (firstPosition > kFirstFramePosition &&
        firstPosition + kFrameHeaderSize > std::int64_t{tagSize} + kFirstFramePosition)
        return table;
    ctx.file.setPlace(kPhase);
    do {
        const auto id = ctx.file.bytesAt(scanPosition, 4, "a frame ID");
        if (id[0] == 0) break;  // padding
        const auto size = ctx.file.bytesAt(scanPosition + 4, 4, "the frame size");
        FrameRecord& record = table.emplace_back();
        std::copy(id.begin(), id.end(), record.FrameID.begin());
        // Only the low 24 bits of the size count.
        record.Size = size[1] << 16 | size[2] << 8 | size[3];
        record.DataPos = scanPosition + kFrameHeaderSize;
        scanPosition += kFrameHeaderSize + record.Size;
    } while (tagSize > scanPosition);
    return table;
}

void readFrameData(ReadContext& ctx, FrameTable& table) {
    for (std::size_t i = 1; i < table.size(); ++i) {
        FrameRecord& record = table[i];
        if (record.is("APIC")) {
            if (ctx.extractPicture) ctx.extractPicture(record.Size, record.DataPos);
        } else {
            ctx.file.setPlace(kPhase, record.FrameID.data(), frameHeaderOffset(record.DataPos));
            record.Data = ctx.file.bytesAt(record.DataPos, record.Size, "the frame's data");
        }
    }
}

}  // namespace tavrix
