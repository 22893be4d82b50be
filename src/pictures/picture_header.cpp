#include "pictures/picture_header.h"

#include <algorithm>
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

// How far into a picture the signatures reach: a head shorter than this may
// lack the signature that the whole begins with.
std::size_t signaturesEnd() {
    std::size_t end = 0;
    for (const FormatRow& row : formatRows()) end = std::max(end, row.signatureAt + row.signature.size());
    return end;
}

// Why a head's verdict is the whole's when the head is not refused. Every
// check reads the picture through a ByteView, which refuses any field that
// is not among the bytes it was given, and uses their count only to cut
// views of the rest from an offset on (the head's are heads of the whole's)
// and in the texts of its refusals. A check that accepts a head has thus
// read only bytes that the whole holds at the same offsets, made the same
// decisions on them, and makes them again on the whole, to the same format
// and sizes: none looks at bytes behind those it read. Which signature, if
// any, begins a picture is seen alike in a head that reaches past them all.
// So a format whose check needs all of a picture (the pixels of a bitmap,
// the first image of a GIF, every record of a metafile) is refused on a head
// that lacks them and checked again over the whole, and a refusal is only
// ever the whole's.
template <class Check>
auto fromHead(PictureBytes& picture, Check check) -> decltype(check(picture.head())) {
    const auto head = picture.head();
    const bool whole = static_cast<std::int64_t>(head.size()) >= picture.size();
    if (!whole && head.size() >= signaturesEnd()) {
        try {
            return check(head);
        } catch (const RuntimeError& e) {
            if (e.number() != err::InvalidPicture) throw;
        }
    }
    return check(whole ? head : picture.whole());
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

PictureHeader checkStandardLoaderPicture(PictureBytes& picture) {
    return *fromHead(picture, [](std::span<const std::uint8_t> bytes) {
        return std::optional(checkStandardLoaderPicture(bytes));
    });
}

std::optional<PictureHeader> checkDecoderPicture(PictureBytes& picture) {
    return fromHead(picture, [](std::span<const std::uint8_t> bytes) { return checkDecoderPicture(bytes); });
}

}  // namespace tavrix
