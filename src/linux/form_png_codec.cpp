/*
 * Converts between RGBA pixels and PNG bytes through the graphics library, raising any non-zero
 * result as an error.
 */
#include "linux/form_png_codec.h"

#include <cstring>

#include "base/runtime_error.h"
#include "linux/graphics_api.h"

namespace tavrix::linux_platform {

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    return encodePng(picture.widthPixels(), picture.heightPixels(), picture.rgbaPixels());
}

std::vector<std::uint8_t> encodePng(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgba) {
    // The library receives a bare pointer, so the buffer must match the size exactly: 2 x 3 pixels
    // need 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        raise(err::InvalidPicture);
    std::vector<std::uint8_t> png;
    if (const int error = graphicsLibrary().encodePng(width, height, rgba.data(), &png)) raise(error);
    return png;
}

PictureRef decodePng(std::span<const std::uint8_t> png, PictureKind kind) {
    // The length is tested first so that memcmp does not read past a shorter input.
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0) raise(err::InvalidPicture);
    DecodedImage decoded;
    if (const int error = graphicsLibrary().decode(png.data(), png.size(), "PNG", kind, &decoded)) raise(error);
    return heldPicture(decoded, kind);
}

}  // namespace tavrix::linux_platform
