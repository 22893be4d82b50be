#include "linux/png_export.h"

#include <magick/api.h>

#include <cstdio>
#include <memory>

#include "automation/runtime_error.h"
#include "linux/gm_runtime.h"
#include "linux/posix_file_access.h"

namespace tavrix::linux_platform {

namespace {
struct ImageDeleter {
    void operator()(Image* image) const { DestroyImage(image); }
};
struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
struct BlobDeleter {
    void operator()(void* blob) const { MagickFree(blob); }
};
}  // namespace

void savePictureAsPng(const Picture& picture, const Text& path) {
    if (picture.isEmpty() || picture.widthPixels() <= 0 || picture.heightPixels() <= 0)
        raise(err::InvalidProcedureCall);
    const auto pixelCount = static_cast<std::size_t>(picture.widthPixels()) * picture.heightPixels();
    if (picture.rgbaPixels().size() != pixelCount * 4) raise(err::InvalidProcedureCall);
    ensureGraphicsMagick();
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    std::unique_ptr<Image, ImageDeleter> image(
        ConstituteImage(static_cast<unsigned long>(picture.widthPixels()),
                        static_cast<unsigned long>(picture.heightPixels()), "RGBA", CharPixel,
                        picture.rgbaPixels().data(), &exception));
    std::unique_ptr<ImageInfo, ImageInfoDeleter> info(CloneImageInfo(nullptr));
    std::unique_ptr<void, BlobDeleter> blob;
    std::size_t length = 0;
    if (image) {
        std::snprintf(info->magick, sizeof info->magick, "PNG");
        std::snprintf(image->magick, sizeof image->magick, "PNG");
        blob.reset(ImageToBlob(info.get(), image.get(), &length, &exception));
    }
    DestroyExceptionInfo(&exception);
    if (!blob || length == 0) raise(err::InvalidPicture);
    // The bytes are written here, not by GraphicsMagick, which would read
    // meaning into the characters of a file name.
    PosixFileAccess files;
    files.openForWriting(path)->writeAt(
        0, std::span(static_cast<const std::uint8_t*>(blob.get()), length));
}

}  // namespace tavrix::linux_platform
