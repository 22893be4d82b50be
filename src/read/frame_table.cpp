#include "read/frame_table.h"

#include "read/error_place.h"
#include "read/frame_flags.h"
#include "read/read_context.h"

namespace tavrix {

namespace {
constexpr std::int64_t kFrameHeaderSize = 10;
constexpr std::int64_t kTagHeaderSize = 10;
// Room for a typical tag's frames without growing the table on the way.
constexpr std::size_t kUsualFrameCount = 32;
constexpr const char* kPhase = "frame table";
}  // namespace

FrameTable scanFrameHeaders(ReadContext& ctx, std::int32_t tagSize, std::int64_t firstPosition) {
    FrameTable table;
    table.reserve(kUsualFrameCount);
    table.emplace_back();  // element 0, never a frame
    // The 1-based position of the tag's last byte: nothing behind it is a frame.
    const std::int64_t tagEnd = std::int64_t{tagSize} + kTagHeaderSize;
    std::int64_t scanPosition = firstPosition;
    ctx.file.setPlace(kPhase);
    do {
        if (scanPosition + kFrameHeaderSize - 1 > tagEnd) break;
        const auto id = ctx.file.bytesAt(scanPosition, 4, "a frame ID");
        if (id[0] == 0) break;  // padding
        const auto size = ctx.file.bytesAt(scanPosition + 4, 4, "the frame size");
        const auto flags = ctx.file.bytesAt(scanPosition + 8, 2, "the frame flags");
        const std::int64_t dataSize = std::int64_t{size[0]} << 24 | size[1] << 16 | size[2] << 8 | size[3];
        const std::int64_t dataPos = scanPosition + kFrameHeaderSize;
        // A size that would carry the frame out of its tag is no size to trust.
        if (dataPos + dataSize - 1 > tagEnd) break;
        FrameRecord& record = table.emplace_back();
        std::copy(id.begin(), id.end(), record.FrameID.begin());
        record.Size = static_cast<std::int32_t>(dataSize);  // inside a tag, so below 2^28
        record.DataPos = dataPos;
        record.formatFlags = flags[1];
        // Where the tag is read in steps, the frames' data comes in as the
        // scan passes it, with the next headers behind it in the same read;
        // a picture's is left for the picture step.
        if (ctx.file.readsAhead() && !record.is("APIC")) ctx.file.prefetch(dataPos, dataSize);
        scanPosition = dataPos + dataSize;
    } while (tagSize > scanPosition);
    return table;
}

void readFrameData(ReadContext& ctx, FrameTable& table) {
    const auto loadPicture = [&](ApicFrameData& frame) {
        try {
            ctx.extractPicture.load(frame);
        } catch (const RuntimeError& e) {
            if (!isFrameDamage(e.number())) throw;
            ctx.keepFrameDamage(e);
        }
    };
    for (std::size_t i = 1; i < table.size(); ++i) {
        FrameRecord& record = table[i];
        const bool picture = record.is("APIC");
        if (picture && !ctx.extractPicture) continue;
        ctx.file.setPlace(kPhase, record.FrameID.data(), frameHeaderOffset(record.DataPos));
        if (picture && !(record.formatFlags & frame_flags::kAddingBytes) && !ctx.extractPicture.wholePictures()) {
            // A frame that reaches past the file's end fails here, as its
            // read would, however little of it the step reads.
            ctx.file.requirePresent(record.DataPos, record.Size, "the frame's data");
            ApicFrameData frame(ctx.file, kPhase, record.FrameID.data(), record.DataPos, record.Size);
            loadPicture(frame);
            continue;
        }
        record.Data = ctx.file.bytesAt(record.DataPos, record.Size, "the frame's data");
        if (record.formatFlags & frame_flags::kAddingBytes) {
            const auto plain = plainFrameData(record.Data, record.formatFlags, ctx.inflatedFrames);
            record.passedOver = !plain;
            record.Data = plain.value_or(std::span<const std::uint8_t>());
            if (record.passedOver) continue;
        }
        if (picture) {
            ApicFrameData frame(record.Data, record.DataPos);
            loadPicture(frame);
            record.Data = {};
        }
    }
}

}  // namespace tavrix
