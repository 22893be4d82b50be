#include "linux/gm_decode.h"

#include <magick/api.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "automation/runtime_error.h"
#include "linux/gm_runtime.h"
#include "linux/posix_file_access.h"

namespace tavrix::linux_platform {

namespace {

struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
struct ImageDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

class Exception {
public:
    Exception() { GetExceptionInfo(&info_); }
    ~Exception() { DestroyExceptionInfo(&info_); }
    Exception(const Exception&) = delete;
    Exception& operator=(const Exception&) = delete;
    ExceptionInfo* get() { return &info_; }
    bool failed() const { return info_.severity >= ErrorException; }

private:
    ExceptionInfo info_;
};

// Metafiles render at the resolution the picture sizes are counted in.
constexpr const char* kMetafileDensity = "96x96";

ImagePtr decodeAs(std::span<const std::uint8_t> bytes, const ImageFormat& format) {
    ImageInfoPtr info(CloneImageInfo(nullptr));
    // "CODER:" with no file name: the blob is read by that coder and no other.
    std::snprintf(info->filename, sizeof info->filename, "%s:", format.coder);
    info->subimage = 0;
    info->subrange = 1;  // the first frame only
    if (format.kind == PictureKind::Metafile) CloneString(&info->density, kMetafileDensity);
    Exception exception;
    ImagePtr image(BlobToImage(info.get(), bytes.data(), bytes.size(), exception.get()));
    if (!image || exception.failed() || image->columns == 0 || image->rows == 0) return nullptr;
    return image;
}

PictureRef toPicture(Image& image, PictureKind kind) {
    const auto width = static_cast<std::int32_t>(image.columns);
    const auto height = static_cast<std::int32_t>(image.rows);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    Exception exception;
    if (DispatchImage(&image, 0, 0, image.columns, image.rows, "RGBA", CharPixel, rgba.data(),
                      exception.get()) != MagickPass)
        raise(err::InvalidPicture);
    return std::make_shared<const Picture>(kind, width, height, std::move(rgba));
}

}  // namespace

PictureRef decodePicture(std::span<const std::uint8_t> bytes, std::span<const ImageFormat> formats) {
    ensureGraphicsMagick();
    for (const ImageFormat& format : formats) {
        if (!format.recognises(bytes)) continue;
        if (ImagePtr image = decodeAs(bytes, format)) return toPicture(*image, format.kind);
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
