#include "pictures/apic_extraction.h"

#include <string>

#include "pictures/decode_limits.h"
#include "pictures/image_types.h"
#include "pictures/slot_loading.h"
#include "pictures/temp_filename.h"
#include "pictures/temporary_file.h"
#include "platform/platform.h"
#include "read/apic_header.h"
#include "read/error_place.h"
#include "read/frame_flags.h"

namespace tavrix {

// A compressed APIC frame holds a picture: it inflates within what a picture
// may take when decoded.
static_assert(kLargestInflatedFrame == kDecodeLimits.memoryBytes);

void extractAttachedPicture(TavrixState& state, Platform& platform, std::span<const std::uint8_t> frame,
                            std::int64_t dataPos) {
    const ApicHeader header = readApicHeader(frame, dataPos);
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
        // The header's texts end inside the frame, so the picture is what is left.
        const auto picture = frame.subspan(static_cast<std::size_t>(header.headerLength));
        inContext([&] { out->writeAt(0, picture); }, [&] {
            return place() + ": writing " + byteCount(static_cast<std::int64_t>(picture.size())) +
                   " of picture data to its temporary file";
        });
    }
    const PictureFrame pictureFrame{frameHeaderOffset(dataPos), header.mimeType};
    inContext([&] {
        LoadSlotPicture(state, platform, pictureFile, header.pictureType, header.description, imageType, pictureFrame);
    }, place);
}

}  // namespace tavrix
