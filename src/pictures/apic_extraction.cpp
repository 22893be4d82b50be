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

namespace {

// How much of a frame a picture judged by its header is first read with:
// the APIC header and a picture's header, which for the usual cover lie in
// the first few hundred bytes.
constexpr std::int64_t kHeadBytes = 1024;

// The header of the frame as its whole data gives it, read from the head
// where the texts end inside it: a header that ends there is the same in
// the whole, and one that does not is read again from the whole.
ApicHeader apicHeaderFromHead(ApicFrameData& frame) {
    const auto head = frame.head(kHeadBytes);
    if (static_cast<std::int64_t>(head.size()) < frame.size()) {
        try {
            return readApicHeader(head, frame.dataPos());
        } catch (const RuntimeError&) {
            // Maybe only cut short by the head's end.
        }
    }
    return readApicHeader(frame.whole(), frame.dataPos());
}

// The picture behind the APIC header of frame.
class FramePicture final : public PictureBytes {
public:
    FramePicture(ApicFrameData& frame, Integer headerLength) : frame_(frame), headerLength_(headerLength) {}
    std::int64_t size() override { return frame_.size() - headerLength_; }
    std::span<const std::uint8_t> head() override { return behindHeader(frame_.head(kHeadBytes)); }
    std::span<const std::uint8_t> whole() override { return behindHeader(frame_.whole()); }

private:
    std::span<const std::uint8_t> behindHeader(std::span<const std::uint8_t> data) const {
        const auto skip = static_cast<std::size_t>(headerLength_);
        return data.size() > skip ? data.subspan(skip) : std::span<const std::uint8_t>();
    }
    ApicFrameData& frame_;
    const Integer headerLength_;
};

// Loads the picture of frame into its slot.
void extract(TavrixState& state, Platform& platform, HeaderPictureFiles* held, ApicFrameData& frame) {
    const ApicHeader header = held ? apicHeaderFromHead(frame) : readApicHeader(frame.whole(), frame.dataPos());
    // In lower case, which also names the temporary file.
    const Text imageType = imageTypeOfMimeType(header.mimeType);
    // The platform's and the slots' errors get the frame they arose in. None
    // names the temporary file: it is gone once the error is raised.
    const auto place = [&frame] { return apicFramePlace(frame.dataPos()); };
    // Declared before the file, which it outlives.
    FramePicture picture(frame, header.headerLength);
    TemporaryFile pictureFile(platform.tempFiles,
                              inContext([&] { return MakeTempFilename(platform.tempFiles, imageType); },
                                        [&] { return place() + ": making a temporary picture file"; }));
    if (held) {
        held->hold(pictureFile.path(), picture);
    } else {
        const auto out = inContext([&] { return platform.files.openForWriting(pictureFile.path()); },
                                   [&] { return place() + ": opening its temporary picture file for writing"; });
        // The header's texts end inside the frame, so the picture is what is left.
        const auto bytes = picture.whole();
        inContext([&] { out->writeAt(0, bytes); }, [&] {
            return place() + ": writing " + byteCount(static_cast<std::int64_t>(bytes.size())) +
                   " of picture data to its temporary file";
        });
    }
    const PictureFrame pictureFrame{frameHeaderOffset(frame.dataPos()), header.mimeType};
    inContext([&] {
        LoadSlotPicture(state, platform, pictureFile, header.pictureType, header.description, imageType, pictureFrame);
    }, place);
}

}  // namespace

PictureStep attachedPictureStep(TavrixState& state, Platform& platform) {
    // Two references, which the step holds without an allocation of its own.
    const auto load = [&state, &platform](ApicFrameData& frame) {
        extract(state, platform, dynamic_cast<HeaderPictureFiles*>(&platform.tempFiles), frame);
    };
    return {load, [&platform] { return dynamic_cast<HeaderPictureFiles*>(&platform.tempFiles) == nullptr; }};
}

}  // namespace tavrix
