#pragma once
// The fields of a picture's header, read at offsets that come from the
// picture itself. Every offset and length is held against the bytes present
// in 64-bit arithmetic, and a field that is not there refuses the picture:
// no check can read past the bytes it was given.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pictures/picture_header.h"

namespace tavrix::picture_headers {

// Raises 481 with "<format> picture: <what>".
[[noreturn]] void refuse(std::string_view format, const std::string& what);

// Refuses a picture whose declared size the decoding limits do not allow.
void requireWithinLimits(std::string_view format, std::int64_t width, std::int64_t height);

class ByteView {
public:
    ByteView(std::span<const std::uint8_t> bytes, std::string_view format) : bytes_(bytes), format_(format) {}

    std::uint64_t size() const { return bytes_.size(); }
    std::string_view format() const { return format_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // True when length bytes from offset lie inside.
    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    // Refuses the picture, naming what, when they do not.
    void require(std::uint64_t offset, std::uint64_t length, std::string_view what) const;
    bool startsWith(std::span<const std::uint8_t> signature, std::uint64_t offset = 0) const;

    std::uint8_t u8(std::uint64_t offset) const;
    std::uint16_t u16le(std::uint64_t offset) const;
    std::int16_t i16le(std::uint64_t offset) const { return static_cast<std::int16_t>(u16le(offset)); }
    std::uint32_t u32le(std::uint64_t offset) const;
    std::int32_t i32le(std::uint64_t offset) const { return static_cast<std::int32_t>(u32le(offset)); }
    std::uint16_t u16be(std::uint64_t offset) const;
    std::uint32_t u32be(std::uint64_t offset) const;

    // The length bytes from offset, as a view of the same format (or of another).
    ByteView sub(std::uint64_t offset, std::uint64_t length, std::string_view what) const;
    ByteView as(std::string_view format) const { return ByteView(bytes_, format); }

private:
    void need(std::uint64_t offset, std::uint64_t length) const;
    std::span<const std::uint8_t> bytes_;
    std::string_view format_;
};

// "N bytes", for details.
std::string countOfBytes(std::uint64_t count);

// The checks of each format, given bytes that begin with its signature.
PictureHeader checkBmp(const ByteView& bytes);
PictureHeader checkGif(const ByteView& bytes);
PictureHeader checkJpeg(const ByteView& bytes);
PictureHeader checkPng(const ByteView& bytes);
PictureHeader checkTiff(const ByteView& bytes);
PictureHeader checkIcon(const ByteView& bytes);
PictureHeader checkPlaceableMetafile(const ByteView& bytes);
PictureHeader checkEnhancedMetafile(const ByteView& bytes);

// The bitmap of one image of an icon or cursor: a bitmap header without a
// file header, then its colour table, its colour pixels and its 1-bit mask,
// all inside the image's bytes. Its height is the icon's twice over.
PictureHeader checkIconBitmap(const ByteView& image);

}  // namespace tavrix::picture_headers
