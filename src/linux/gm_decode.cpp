#include "linux/gm_decode.h"

#include "base/runtime_error.h"
#include "linux/gm_runtime.h"
#include "linux/graphics_api.h"
#include "linux/posix_file_access.h"

namespace tavrix::linux_platform {

PictureRef decodePicture(std::span<const std::uint8_t> bytes, std::span<const ImageFormat> formats) {
    for (const ImageFormat& format : formats) {
        if (!format.recognises(bytes)) continue;
        PictureRef picture;
        if (graphicsLibrary().decode(bytes.data(), bytes.size(), format.coder, format.kind, &picture) == 0)
            return picture;
    }
    raise(err::InvalidPicture);
}

std::vector<std::uint8_t> readPictureFile(const Text& path) {
    PosixFileAccess files;
    const auto file = files.openForReading(path);
    const std::int64_t length = file->length();
    if (length > kDecodeLimits.memoryBytes) raise(err::InvalidPicture);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    bytes.resize(file->readAt(0, bytes));
    return bytes;
}

}  // namespace tavrix::linux_platform
