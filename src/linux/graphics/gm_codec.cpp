// The GraphicsMagick side of the picture codecs; see graphics_api.h.
#include <magick/api.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "base/runtime_error.h"
#include "linux/graphics/gm_runtime.h"
#include "linux/graphics_api.h"

namespace tavrix::linux_platform::graphics {

namespace {

struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
struct ImageDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
struct BlobDeleter {
    void operator()(void* blob) const { MagickFree(blob); }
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

ImageInfoPtr infoFor(const char* coder, PictureKind kind) {
    ImageInfoPtr info(CloneImageInfo(nullptr));
    // "CODER:" with no file name: the bytes are read by that coder and no other.
    std::snprintf(info->filename, sizeof info->filename, "%s:", coder);
    info->subimage = 0;
    info->subrange = 1;  // the first frame only
    if (kind == PictureKind::Metafile) CloneString(&info->density, kMetafileDensity);
    return info;
}

// The image, kept as decoded: its pixels are in memory of its own (the pixel
// cache may not go to disk, see gm_runtime.cpp), tied neither to the bytes nor
// to the file it came from.
int hold(Image* decoded, const Exception& exception, DecodedImage* held) {
    ImagePtr image(decoded);
    if (!image || exception.failed() || image->columns == 0 || image->rows == 0) return err::InvalidPicture;
    held->width = static_cast<std::int32_t>(image->columns);
    held->height = static_cast<std::int32_t>(image->rows);
    held->image = reinterpret_cast<GraphicsImage*>(image.release());
    return 0;
}

int decode(const std::uint8_t* bytes, std::size_t size, const char* coder, PictureKind kind,
           DecodedImage* decoded) {
    try {
        ensureGraphicsMagick();
        ImageInfoPtr info = infoFor(coder, kind);
        Exception exception;
        Image* image = BlobToImage(info.get(), bytes, size, exception.get());
        return hold(image, exception, decoded);
    } catch (const std::bad_alloc&) {
        return err::OutOfMemory;
    } catch (...) {
        return err::InvalidPicture;
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

int decodeFile(const char* path, const char* coder, PictureKind kind, DecodedImage* decoded) {
    try {
        ensureGraphicsMagick();
        // Opened here and handed over as an open stream: the image library
        // sees no file name to read meaning into, and reads the file in small
        // pieces instead of needing all of it in one buffer first.
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rbe"));
        if (!file) return err::InvalidPicture;
        ImageInfoPtr info = infoFor(coder, kind);
        info->file = file.get();
        Exception exception;
        Image* image = ReadImage(info.get(), exception.get());
        info->file = nullptr;
        return hold(image, exception, decoded);
    } catch (const std::bad_alloc&) {
        return err::OutOfMemory;
    } catch (...) {
        return err::InvalidPicture;
    }
}

Image* imageOf(GraphicsImage* image) { return reinterpret_cast<Image*>(image); }
const Image* imageOf(const GraphicsImage* image) { return reinterpret_cast<const Image*>(image); }

int exportRgba(const GraphicsImage* held, std::vector<std::uint8_t>* rgba) {
    try {
        // The pixel cache is read through the image's own view, which reading
        // moves; the picture lets one caller at a time in.
        Image* image = const_cast<Image*>(imageOf(held));
        rgba->resize(static_cast<std::size_t>(image->columns) * image->rows * 4);
        Exception exception;
        // Row by row straight from the pixel cache: the generic DispatchImage
        // costs more than the copy itself.
        std::uint8_t* out = rgba->data();
        for (unsigned long y = 0; y < image->rows; ++y) {
            const PixelPacket* row = AcquireImagePixels(image, 0, static_cast<long>(y), image->columns, 1,
                                                        exception.get());
            if (!row) return err::InvalidPicture;
            for (unsigned long x = 0; x < image->columns; ++x, out += 4) {
                out[0] = ScaleQuantumToChar(row[x].red);
                out[1] = ScaleQuantumToChar(row[x].green);
                out[2] = ScaleQuantumToChar(row[x].blue);
                // The pixel cache holds opacity; a picture holds alpha.
                out[3] = image->matte ? static_cast<std::uint8_t>(255 - ScaleQuantumToChar(row[x].opacity)) : 255;
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return err::OutOfMemory;
    } catch (...) {
        return err::InvalidPicture;
    }
}

void destroyImage(GraphicsImage* image) { DestroyImageList(imageOf(image)); }

int encodePng(std::int32_t width, std::int32_t height, const std::uint8_t* rgba, std::vector<std::uint8_t>* png) {
    try {
        ensureGraphicsMagick();
        Exception exception;
        ImagePtr image(ConstituteImage(static_cast<unsigned long>(width), static_cast<unsigned long>(height), "RGBA",
                                       CharPixel, rgba, exception.get()));
        if (!image) return err::InvalidPicture;
        ImageInfoPtr info(CloneImageInfo(nullptr));
        std::snprintf(info->magick, sizeof info->magick, "PNG");
        std::snprintf(image->magick, sizeof image->magick, "PNG");
        std::size_t length = 0;
        std::unique_ptr<void, BlobDeleter> blob(ImageToBlob(info.get(), image.get(), &length, exception.get()));
        if (!blob || length == 0) return err::InvalidPicture;
        const auto* begin = static_cast<const std::uint8_t*>(blob.get());
        png->assign(begin, begin + length);
        return 0;
    } catch (const std::bad_alloc&) {
        return err::OutOfMemory;
    } catch (...) {
        return err::InvalidPicture;
    }
}

constexpr GraphicsApi kApi{decode, decodeFile, encodePng, exportRgba, destroyImage};

}  // namespace

}  // namespace tavrix::linux_platform::graphics

extern "C" __attribute__((visibility("default"))) const tavrix::linux_platform::GraphicsApi* tavrix_graphics_api() {
    return &tavrix::linux_platform::graphics::kApi;
}
