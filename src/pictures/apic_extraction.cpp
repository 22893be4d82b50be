#include "pictures/apic_extraction.h"

#include "read/apic_header.h"
#include "pictures/slot_loading.h"
#include "pictures/temp_filename.h"
#include "pictures/temporary_file.h"
#include "platform/platform.h"
#include "read/file_blocks.h"

namespace tavrix {

void extractAttachedPicture(TavrixState& state, Platform& platform, FileBlocks& file, std::int32_t size,
                            std::int64_t dataPos) {
    const ApicHeader header = readApicHeader(file, dataPos);
    const Text imageType = imageTypeOf(header.mimeType);
    TemporaryFile pictureFile(platform.files,
                              MakeTempFilename(platform.tempFiles, imageType));
    {
        const auto out = platform.files.openForWriting(pictureFile.path());
        const std::int64_t pictureLength = std::int64_t{size} - header.headerLength;
        // A frame smaller than its own header.
        if (pictureLength < 0) raise(err::InvalidProcedureCall);
        out->writeAt(0, file.bytesAt(dataPos + header.headerLength, pictureLength));
    }
    LoadSlotPicture(state, platform, pictureFile, header.pictureType, header.description,
                    imageType);
}

}  // namespace tavrix
