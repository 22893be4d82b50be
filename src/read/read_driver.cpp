#include "read/read_driver.h"

#include "read/frame_routing.h"
#include "read/frame_table.h"
#include "read/id3v1_tag.h"
#include "read/id3v2_header.h"
#include "read/mpeg_header.h"
#include "read/read_context.h"

namespace tavrix {

void readAllPhases(ReadContext& ctx) {
    Id3v2Header header;
    if (hasId3v2Identifier(ctx.file)) {
        // Counted before the size is read: a header cut short keeps it.
        ctx.state.HaveTag = tagID3v2;
        header = readId3v2Header(ctx.file);
        if (header.verdict == Id3v2Verdict::Readable) {
            // The whole tag and the first audio frame's header behind it in one
            // read; for a picture step that reads the pictures' heads alone, in
            // steps around the pictures' bytes, which a tag's size is mostly made of.
            const std::int64_t tagAndAudioHeader = std::int64_t{header.audioStart} + kFirstFrameBytes;
            if (ctx.file.isPreloaded(tagAndAudioHeader)) {
                // A small tag came with the file's first read.
            } else if (ctx.extractPicture.wholePictures()) {
                ctx.file.preload(tagAndAudioHeader);
            } else {
                ctx.file.readAheadTo(tagAndAudioHeader);
            }
            FrameTable table = scanFrameHeaders(ctx, header.tagSize, firstFramePosition(ctx.file, header));
            readFrameData(ctx, table);
            routeFrames(ctx, table);
        } else {
            // Only the frames are beyond this control; the audio header and
            // the ID3v1 tag lie where they lie in every version, and a host
            // that saves after this Read must not lose the ID3v1 fields.
            ctx.raiseErrorEvent(header.verdict == Id3v2Verdict::OtherVersion ? 100 : 101);
        }
    }
    readMpegHeader(ctx, header.audioStart);
    readId3v1Tag(ctx);
    // A damaged frame cost only itself; the host hears of it now, with
    // everything else of the file read.
    if (ctx.frameDamage) throw *ctx.frameDamage;
}

}  // namespace tavrix
