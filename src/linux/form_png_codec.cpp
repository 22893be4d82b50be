#include "linux/form_png_codec.h"

#include <magick/api.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "automation/runtime_error.h"

namespace tavrix::linux_platform {

namespace {

void initializeMagickOnce() {
    static std::once_flag once;
    std::call_once(once, [] { InitializeMagick(nullptr); });
}

struct ExceptionGuard {
    ExceptionInfo info;
    ExceptionGuard() { GetExceptionInfo(&info); }
    ~ExceptionGuard() { DestroyExceptionInfo(&info); }
    ExceptionGuard(const ExceptionGuard&) = delete;
    ExceptionGuard& operator=(const ExceptionGuard&) = delete;
};

struct ImageDeleter {
    void operator()(Image* image) const { DestroyImage(image); }
};
struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;

ImageInfoPtr pngInfo() {
    ImageInfoPtr info(CloneImageInfo(nullptr));
    std::strncpy(info->magick, "PNG", MaxTextExtent - 1);
    return info;
}

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    const auto w = picture.widthPixels(), h = picture.heightPixels();
    if (w <= 0 || h <= 0 || picture.rgbaPixels().size() != static_cast<std::size_t>(w) * h * 4)
        raise(err::InvalidPicture);
    initializeMagickOnce();
    ExceptionGuard exception;
    ImagePtr image(ConstituteImage(static_cast<unsigned long>(w), static_cast<unsigned long>(h), "RGBA",
                                   CharPixel, picture.rgbaPixels().data(), &exception.info));
    if (!image) raise(err::InvalidPicture);
    ImageInfoPtr info = pngInfo();
    std::strncpy(image->magick, "PNG", MaxTextExtent - 1);
    std::size_t length = 0;
    void* blob = ImageToBlob(info.get(), image.get(), &length, &exception.info);
    if (!blob) raise(err::InvalidPicture);
    const auto* bytes = static_cast<const std::uint8_t*>(blob);
    std::vector<std::uint8_t> png(bytes, bytes + length);
    MagickFree(blob);
    return png;
}

PictureRef decodePng(std::span<const std::uint8_t> png, PictureKind kind) {
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0) raise(err::InvalidPicture);
    initializeMagickOnce();
    ExceptionGuard exception;
    ImageInfoPtr info = pngInfo();
    ImagePtr image(BlobToImage(info.get(), png.data(), png.size(), &exception.info));
    if (!image) raise(err::InvalidPicture);
    const auto w = image->columns, h = image->rows;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    if (!DispatchImage(image.get(), 0, 0, w, h, "RGBA", CharPixel, rgba.data(), &exception.info))
        raise(err::InvalidPicture);
    return std::make_shared<const Picture>(kind, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h),
                                           std::move(rgba));
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (n > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
        if (n > 2) group |= bytes[i + 2];
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kBase64Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::vector<std::uint8_t> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) raise(err::InvalidFileFormat);
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        std::size_t padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            std::uint32_t digit = 0;
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++padding;
            } else {
                const auto pos = kBase64Digits.find(c);
                if (pos == std::string_view::npos || padding) raise(err::InvalidFileFormat);
                digit = static_cast<std::uint32_t>(pos);
            }
            group = (group << 6) | digit;
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

}  // namespace tavrix::linux_platform
