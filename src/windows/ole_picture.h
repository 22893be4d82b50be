#pragma once
// Pictures of the system's OLE picture objects behind the core's picture
// interface: the Windows platform's loader makes them, and the component
// hands their IPictureDisp to its hosts as it is and takes the hosts' own.
#include <ocidl.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "base/picture.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

class OlePicture final : public Picture {
public:
    // Where rgbaPixels finds the pixels: drawn, for any picture; or read from
    // the bits of a bitmap that is a 32-bit DIB section holding each pixel's
    // straight alpha in its fourth byte (the pictures the imaging component
    // decodes), whose transparency drawing would lose.
    enum class Pixels { Drawn, BitmapWithAlpha };

    // Holds a reference of its own to picture, which must not be null.
    explicit OlePicture(IPictureDisp* picture, Pixels pixels = Pixels::Drawn);
    ~OlePicture() override;
    OlePicture(const OlePicture&) = delete;
    OlePicture& operator=(const OlePicture&) = delete;

    PictureKind kind() const override;
    // The bitmap's or icon's own size; a metafile's HIMETRIC size at 96
    // pixels per inch.
    std::int32_t widthPixels() const override;
    std::int32_t heightPixels() const override;
    std::int32_t widthHimetric() const override;
    std::int32_t heightHimetric() const override;
    // The picture drawn into a 32-bit DIB section, once on black and once on
    // white: what differs between the two is transparent. A bitmap with
    // alpha gives its bits as they are.
    std::vector<std::uint8_t> rgbaPixels() const override;

    // The object itself, without a reference of the caller's.
    IPictureDisp* oleObject() const { return dispatch_.get(); }

private:
    std::optional<std::pair<std::int32_t, std::int32_t>> bitmapPixels() const;
    std::optional<std::vector<std::uint8_t>> bitsWithAlpha() const;

    ComRef<IPictureDisp> dispatch_;
    ComRef<IPicture> picture_;
    Pixels pixels_;
};

// The OLE picture behind a picture, without a reference of the caller's, or
// null for a picture that is no OLE picture.
IPictureDisp* olePictureOf(const Picture& picture);

// A picture for an OLE picture object (null for a null object); raises 13
// for an object that is no picture.
PictureRef pictureFromOle(IUnknown* object);

// A new picture object of type none, the empty picture.
PictureRef emptyOlePicture();

// The picture as an OLE picture, for a host that is handed its IPictureDisp:
// an OLE picture as it is, the empty picture as one of type none, any other
// picture (the control's drawings, a picture kept as pixels) as a new bitmap
// of its pixels, opaque. Null stays null.
PictureRef asOlePicture(const PictureRef& picture);

// The IPictureDisp that a host is handed for the picture, asOlePicture's
// object with a reference of the caller's. Null for null.
ComRef<IPictureDisp> toPictureDisp(const PictureRef& picture);

// The picture behind an object that a host hands over; null for null and for
// an object that is no picture.
PictureRef pictureOfObject(IUnknown* object);

}  // namespace tavrix::windows_platform
