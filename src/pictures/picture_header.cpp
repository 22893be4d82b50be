/*
 * Recognises a picture by its signature and runs the header check of that format. The public
 * functions share rowOf, which searches a static table and returns the matching row or null.
 * pictureFormatOf stops at the row's format, while the others pass the bytes on to the row's check
 * under the format's name. They differ in what they do on a miss and in whether the standard
 * loader must read the format.
 */
#include "pictures/picture_header.h"

#include <array>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "pictures/headers/header_bytes.h"

namespace tavrix {

namespace {

using picture_headers::ByteView;

// One signature of a format; a format with two signatures, such as GIF or TIFF, takes two rows
// with the same check.
struct FormatRow {
    PictureFormat format;
    const char* name;
    std::vector<std::uint8_t> signature;
    std::size_t signatureAt;
    PictureHeader (*check)(const ByteView&);
    bool standardLoaderReads;
};

// The formats in the order they are recognised; an enhanced metafile's
// signature sits inside its header record.
const std::array<FormatRow, 11>& formatRows() {
    using namespace picture_headers;
    // Built on the first call and kept until the program ends, so the row pointers that rowOf
    // hands out stay valid. A count larger than the number of rows written here would add rows
    // with a null check.
    static const std::array<FormatRow, 11> rows{{
        {PictureFormat::Bmp, "BMP", {'B', 'M'}, 0, checkBmp, true},
        {PictureFormat::Gif, "GIF", {'G', 'I', 'F', '8', '7', 'a'}, 0, checkGif, true},
        {PictureFormat::Gif, "GIF", {'G', 'I', 'F', '8', '9', 'a'}, 0, checkGif, true},
        {PictureFormat::Jpeg, "JPEG", {0xFF, 0xD8}, 0, checkJpeg, true},
        {PictureFormat::Png, "PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 0, checkPng, false},
        {PictureFormat::Tiff, "TIFF", {'I', 'I', 42, 0}, 0, checkTiff, false},
        {PictureFormat::Tiff, "TIFF", {'M', 'M', 0, 42}, 0, checkTiff, false},
        {PictureFormat::Icon, "icon", {0, 0, 1, 0}, 0, checkIcon, true},
        {PictureFormat::Cursor, "cursor", {0, 0, 2, 0}, 0, checkIcon, true},
        {PictureFormat::PlaceableMetafile, "metafile", {0xD7, 0xCD, 0xC6, 0x9A}, 0, checkPlaceableMetafile, true},
        {PictureFormat::EnhancedMetafile, "enhanced metafile", {' ', 'E', 'M', 'F'}, 40, checkEnhancedMetafile, true},
    }};
    return rows;
}

const FormatRow* rowOf(std::span<const std::uint8_t> bytes) {
    // The view has no format name yet, since the match is what finds it; callers build a named one
    // for the check.
    const ByteView view(bytes, "");
    for (const FormatRow& row : formatRows())
        if (view.startsWith(row.signature, row.signatureAt)) return &row;
    // The first match wins: bytes that begin with "BM" are a BMP even if " EMF" stands at offset
    // 40.
    return nullptr;
}

[[noreturn]] void refuseUnknown(std::span<const std::uint8_t> bytes) {
    raise(err::InvalidPicture, "picture of " + picture_headers::countOfBytes(bytes.size()) +
                                   ": no signature of a format the loaders read begins it");
}

}  // namespace

std::optional<PictureFormat> pictureFormatOf(std::span<const std::uint8_t> bytes) {
    const FormatRow* row = rowOf(bytes);
    return row ? std::optional(row->format) : std::nullopt;
}

PictureHeader checkPictureHeader(std::span<const std::uint8_t> bytes) {
    const FormatRow* row = rowOf(bytes);
    if (!row) refuseUnknown(bytes);
    return row->check(ByteView(bytes, row->name));
}

PictureHeader checkStandardLoaderPicture(std::span<const std::uint8_t> bytes) {
    const FormatRow* row = rowOf(bytes);
    if (!row) refuseUnknown(bytes);
    // Tested before the header check, so a PNG is refused here whether or not its header holds.
    if (!row->standardLoaderReads) picture_headers::refuse(row->name, "a format the system's picture loader does not read");
    return row->check(ByteView(bytes, row->name));
}

std::optional<PictureHeader> checkDecoderPicture(std::span<const std::uint8_t> bytes) {
    const FormatRow* row = rowOf(bytes);
    if (!row) return std::nullopt;
    return row->check(ByteView(bytes, row->name));
}

}  // namespace tavrix
