#include "pictures/apic_extraction.h"

#include "pictures/apic_header.h"
#include "pictures/slot_loading.h"
#include "pictures/temp_filename.h"
#include "pictures/temporary_file.h"
#include "read/read_context.h"

namespace tavrix {

void extractAttachedPicture(ReadContext& ctx, std::int32_t size, std::int64_t dataPos) {
    const ApicHeader header = readApicHeader(ctx.file, dataPos);
    const Text imageType = imageTypeOf(header.mimeType);
    TemporaryFile pictureFile(ctx.platform.files,
                              MakeTempFilename(ctx.platform.tempFiles, imageType));
    {
        const auto out = ctx.platform.files.openForWriting(pictureFile.path());
        const std::int64_t pictureLength = std::int64_t{size} - header.headerLength;
        // A frame smaller than its own header.
        if (pictureLength < 0) raise(err::InvalidProcedureCall);
        out->writeAt(0, ctx.file.bytesAt(dataPos + header.headerLength, pictureLength));
    }
    LoadSlotPicture(ctx.state, ctx.platform, pictureFile, header.pictureType, header.description,
                    imageType);
}

}  // namespace tavrix
