#include "linux/gm_decode.h"

#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "linux/graphics_api.h"
#include "linux/native_names.h"
#include "linux/posix_file_access.h"
#include "pictures/decode_limits.h"

namespace tavrix::linux_platform {

PictureRef decodePictureFile(const Text& path, std::span<const ImageFormat> formats) {
    PosixFileAccess files;
    const auto file = files.openForReading(path);
    if (file->length() > kDecodeLimits.memoryBytes) raise(err::InvalidPicture);
    // Enough of the start for every format's signature; the image library
    // then reads the file itself, with the coder of the format found.
    std::vector<std::uint8_t> head(kSignatureBytes);
    head.resize(file->readAt(0, head));
    const std::string native = nativeNameOf(path);
    for (const ImageFormat& format : formats) {
        if (!format.recognises(head)) continue;
        DecodedImage decoded;
        if (graphicsLibrary().decodeFile(native.c_str(), format.coder, format.kind, &decoded) == 0)
            return heldPicture(decoded, format.kind);
    }
    raise(err::InvalidPicture);
}

}  // namespace tavrix::linux_platform
