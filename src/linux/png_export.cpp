#include "linux/png_export.h"

#include "base/runtime_error.h"
#include "linux/form_png_codec.h"
#include "linux/posix_file_access.h"

namespace tavrix::linux_platform {

void savePictureAsPng(const Picture& picture, const Text& path) {
    if (picture.isEmpty() || picture.widthPixels() <= 0 || picture.heightPixels() <= 0)
        raise(err::InvalidProcedureCall);
    const auto pixelCount = static_cast<std::size_t>(picture.widthPixels()) * picture.heightPixels();
    // The pixels are made once, for the check and the encoding.
    const std::vector<std::uint8_t> rgba = picture.rgbaPixels();
    if (rgba.size() != pixelCount * 4) raise(err::InvalidProcedureCall);
    const std::vector<std::uint8_t> png = encodePng(picture.widthPixels(), picture.heightPixels(), rgba);
    // The bytes are written here, not by the image library, which would read
    // meaning into the characters of a file name.
    PosixFileAccess files;
    files.openForWriting(path)->writeAt(0, png);
}

}  // namespace tavrix::linux_platform
