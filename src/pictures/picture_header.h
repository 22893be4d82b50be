#pragma once
// A picture's container checked before a loader sees it: the header of each
// format the system's loaders read, held against the bytes present and the
// decoding limits. Loaders of other people's code (the system's picture
// loader, an outside decoder) trust the sizes a header declares; these checks
// do not, so that a damaged or hostile picture ends in error 481 instead of a
// read past its bytes or an allocation its header asked for.
#include <cstdint>
#include <optional>
#include <span>

namespace tavrix {

enum class PictureFormat { Bmp, Gif, Jpeg, Png, Tiff, Icon, Cursor, PlaceableMetafile, EnhancedMetafile };

struct PictureHeader {
    PictureFormat format;
    // The picture's size in pixels; a metafile's at 96 pixels per inch.
    std::int64_t width;
    std::int64_t height;
};

// The format whose signature begins bytes, if any of those above.
std::optional<PictureFormat> pictureFormatOf(std::span<const std::uint8_t> bytes);

// The header of a picture of a known format, checked; raises 481, with a
// detail that says what is wrong, for bytes of no known format or a header
// that does not hold.
PictureHeader checkPictureHeader(std::span<const std::uint8_t> bytes);

// For the system's picture loader: bitmaps, GIF, JPEG, icons, cursors,
// placeable metafiles and enhanced metafiles whose headers hold. Anything
// else raises 481, as a picture the loader cannot read.
PictureHeader checkStandardLoaderPicture(std::span<const std::uint8_t> bytes);

// For the outside decoder, whose formats are its own: a picture of a known
// format must hold as above (481 otherwise); bytes of no known format give
// nullopt, and the decoder judges them itself.
std::optional<PictureHeader> checkDecoderPicture(std::span<const std::uint8_t> bytes);

// A picture of which the first bytes may be all that is at hand: its head,
// and the whole of it on request, which may cost a read.
class PictureBytes {
public:
    virtual std::int64_t size() = 0;
    virtual std::span<const std::uint8_t> head() = 0;
    virtual std::span<const std::uint8_t> whole() = 0;

protected:
    ~PictureBytes() = default;
};

// The two checks above, with the verdict they give over the whole picture,
// taken from its head where the head is enough: the whole is asked for only
// when the head is refused.
PictureHeader checkStandardLoaderPicture(PictureBytes& picture);
std::optional<PictureHeader> checkDecoderPicture(PictureBytes& picture);

}  // namespace tavrix
