#include "pictures/apic_extraction.h"

#include <string>

#include "read/apic_header.h"
#include "pictures/image_types.h"
#include "pictures/slot_loading.h"
#include "pictures/temp_filename.h"
#include "pictures/temporary_file.h"
#include "platform/platform.h"
#include "read/error_place.h"
#include "read/file_blocks.h"

namespace tavrix {

void extractAttachedPicture(TavrixState& state, Platform& platform, FileBlocks& file, std::int32_t size,
                            std::int64_t dataPos) {
    const ApicHeader header = readApicHeader(file, dataPos);
    // In lower case, which also names the temporary file.
    const Text imageType = imageTypeOfMimeType(header.mimeType);
    // The platform's and the slots' errors get the frame they arose in. None
    // names the temporary file: it is gone once the error is raised.
    const auto place = [dataPos] { return apicFramePlace(dataPos); };
    TemporaryFile pictureFile(platform.tempFiles,
                              inContext([&] { return MakeTempFilename(platform.tempFiles, imageType); },
                                        [&] { return place() + ": making a temporary picture file"; }));
    {
        const auto out = inContext([&] { return platform.files.openForWriting(pictureFile.path()); },
                                   [&] { return place() + ": opening its temporary picture file for writing"; });
        const std::int64_t pictureLength = std::int64_t{size} - header.headerLength;
        // A frame smaller than its own header.
        if (pictureLength < 0)
            raise(err::InvalidProcedureCall, place() + ": expected a frame of at least its header's " +
                                                 byteCount(header.headerLength) + ", found " + byteCount(size));
        const auto picture = file.bytesAt(dataPos + header.headerLength, pictureLength, "the picture data");
        inContext([&] { out->writeAt(0, picture); }, [&] {
            return place() + ": writing " + byteCount(pictureLength) + " of picture data to its temporary file";
        });
    }
    const PictureFrame frame{frameHeaderOffset(dataPos), header.mimeType};
    inContext([&] {
        LoadSlotPicture(state, platform, pictureFile, header.pictureType, header.description, imageType, frame);
    }, place);
}

}  // namespace tavrix
