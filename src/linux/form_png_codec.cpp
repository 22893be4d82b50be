#include "linux/form_png_codec.h"

#include <algorithm>
#include <cstring>

#include "base/runtime_error.h"
#include "linux/graphics_api.h"

namespace tavrix::linux_platform {

namespace {
constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    return encodePng(picture.widthPixels(), picture.heightPixels(), picture.rgbaPixels());
}

std::vector<std::uint8_t> encodePng(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        raise(err::InvalidPicture);
    std::vector<std::uint8_t> png;
    if (const int error = graphicsLibrary().encodePng(width, height, rgba.data(), &png)) raise(error);
    return png;
}

PictureRef decodePng(std::span<const std::uint8_t> png, PictureKind kind) {
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0) raise(err::InvalidPicture);
    PictureRef picture;
    if (const int error = graphicsLibrary().decode(png.data(), png.size(), "PNG", kind, &picture)) raise(error);
    return picture;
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
