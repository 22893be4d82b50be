#pragma once
// What stands in for the outside picture decoder where none can be created:
// the system's imaging component (WIC) decodes PNG and TIFF, and the GIF,
// JPEG, BMP and icons it reads too, into OLE bitmaps whose pixels keep their
// alpha. Like every loader it is handed a picture only once its header holds
// against its bytes and the decoding limits (pictures/picture_header.h), and
// only to the codec of the format that header shows, so that no content
// chooses another; what it cannot read is 481, which the control catches as
// any decoder's failure. Needs COM on the calling thread.
#include <span>

#include "platform/file_access.h"
#include "platform/pictures.h"

namespace tavrix::windows_platform {

class WicPictureDecoder final : public PictureDecoderObject {
public:
    explicit WicPictureDecoder(FileAccess& files) : files_(files) {}
    PictureRef LoadPicture(Text& path) override;

private:
    FileAccess& files_;
};

// The picture of the bytes of a picture file, decoded as above.
PictureRef decodeWithWic(std::span<const std::uint8_t> bytes);

}  // namespace tavrix::windows_platform
