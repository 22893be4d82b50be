/*
 * Wraps the system's OLE picture objects as core pictures and turns core pictures back into OLE
 * ones for hosts. Going out, toPictureDisp has asOlePicture keep an OLE picture, or build a bitmap
 * object from the pixels, then adds the caller's reference. Coming in, pictureOfObject and
 * pictureFromOle ask the object for IPictureDisp and let an OlePicture hold it. Its pixels come
 * either straight from the bitmap's bits or from drawing the picture on two backgrounds and
 * comparing the results. Declared sizes are held against the decoding limits before memory is
 * taken for them.
 */
#include "windows/ole_picture.h"

#include <windows.h>
#include <olectl.h>

#include <cstring>
#include <optional>

#include "base/runtime_error.h"
#include "pictures/decode_limits.h"
#include "windows/com_errors.h"
#include "windows/dib_pixels.h"

namespace tavrix::windows_platform {

namespace {

// HIMETRIC counts hundredths of a millimetre, 2540 to the inch. MulDiv rounds to the nearest pixel
// and keeps the product in 64 bits: 2540 gives 96, and 1000 gives 37.8, so 38.
std::int32_t himetricToPixels(OLE_XSIZE_HIMETRIC himetric) { return MulDiv(himetric, 96, 2540); }

// The size of a bitmap handle, or false when it is none.
bool bitmapSize(HBITMAP bitmap, std::int32_t& width, std::int32_t& height) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) == 0) return false;
    width = info.bmWidth;
    height = info.bmHeight;
    return true;
}

// A top-down 32-bit DIB section in a memory device context, filled with one
// colour; the picture is drawn into it.
class DrawingSurface {
public:
    DrawingSurface(std::int32_t width, std::int32_t height, std::uint8_t fill)
        : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        const BITMAPINFO info = topDownDib(width, height);
        if (dc_) bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        // When this raises, the members already built release the device context and the bitmap.
        if (!dc_ || !bitmap_ || !bits_) raise(err::OutOfMemory);
        selection_.emplace(dc_.get(), bitmap_.get());
        // The fill is one byte repeated, so it can only make greys: 0x00 is black and 0xFF is
        // white, with the unused fourth byte set alike.
        std::memset(bits_, fill, size());
    }

    HDC dc() const { return dc_.get(); }
    // Blue, green, red, unused: four bytes a pixel, row by row from the top.
    const std::uint8_t* pixels() const {
        // GDI may hold drawing calls back in a batch; they must be carried out before the memory
        // is read directly.
        GdiFlush();
        return static_cast<const std::uint8_t*>(bits_);
    }
    // Widened before multiplying, so that the product is not formed in 32 bits. Rows of four-byte
    // pixels need no padding.
    std::size_t size() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4; }

private:
    std::int32_t width_;
    std::int32_t height_;
    MemoryDc dc_;
    GdiObject<HBITMAP> bitmap_;
    void* bits_ = nullptr;
    // Declared last, so that the bitmap is selected out before it goes.
    std::optional<SelectedObject> selection_;
};

}  // namespace

OlePicture::OlePicture(IPictureDisp* picture, Pixels pixels)
    : dispatch_(ComRef<IPictureDisp>::share(picture)), picture_(dispatch_.query<IPicture>(IID_IPicture)),
      pixels_(pixels) {
    // Querying an empty reference gives an empty one, so a null picture ends here as well as an
    // object without IPicture.
    if (!picture_) raise(err::TypeMismatch);
}

OlePicture::~OlePicture() = default;

PictureKind OlePicture::kind() const {
    SHORT type = PICTYPE_NONE;
    // A type that can't be read counts as no picture. The cast below relies on PictureKind using
    // the PICTYPE numbers.
    if (FAILED(picture_->get_Type(&type)) || type == PICTYPE_UNINITIALIZED) return PictureKind::None;
    return static_cast<PictureKind>(type);
}

std::int32_t OlePicture::widthHimetric() const {
    OLE_XSIZE_HIMETRIC width = 0;
    return SUCCEEDED(picture_->get_Width(&width)) ? width : 0;
}

std::int32_t OlePicture::heightHimetric() const {
    OLE_YSIZE_HIMETRIC height = 0;
    return SUCCEEDED(picture_->get_Height(&height)) ? height : 0;
}

// A bitmap's own size in pixels; none for the other kinds.
std::optional<std::pair<std::int32_t, std::int32_t>> OlePicture::bitmapPixels() const {
    std::int32_t width = 0, height = 0;
    OLE_HANDLE handle = 0;
    if (kind() == PictureKind::Bitmap && SUCCEEDED(picture_->get_Handle(&handle)) &&
        bitmapSize(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), width, height))
        return std::pair{width, height};
    return std::nullopt;
}

std::int32_t OlePicture::widthPixels() const {
    if (kind() == PictureKind::None) return 0;
    // The bitmap's own count comes first: the way through HIMETRIC rounds, and assumes 96 pixels
    // per inch.
    if (const auto size = bitmapPixels()) return size->first;
    return himetricToPixels(widthHimetric());
}

std::int32_t OlePicture::heightPixels() const {
    if (kind() == PictureKind::None) return 0;
    if (const auto size = bitmapPixels()) return size->second;
    return himetricToPixels(heightHimetric());
}

// Gives nothing, rather than raising, when the bits can't be taken as they are; rgbaPixels then
// draws the picture instead.
std::optional<std::vector<std::uint8_t>> OlePicture::bitsWithAlpha() const {
    OLE_HANDLE handle = 0;
    if (kind() != PictureKind::Bitmap || FAILED(picture_->get_Handle(&handle))) return std::nullopt;
    const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP info{};
    // The limits are checked here because the buffer below is sized from these numbers.
    if (GetObjectW(bitmap, sizeof info, &info) != sizeof info || info.bmBitsPixel != 32 ||
        !withinDecodeLimits(info.bmWidth, info.bmHeight))
        return std::nullopt;
    // The system copies the rows in the order asked for, the fourth byte
    // with them.
    BITMAPINFO rows = topDownDib(info.bmWidth, info.bmHeight);
    const auto height = static_cast<UINT>(info.bmHeight);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(info.bmWidth) * height * 4);
    const MemoryDc dc(CreateCompatibleDC(nullptr));
    // GetDIBits returns the number of rows copied, so a partial copy is refused too.
    if (!dc || GetDIBits(dc.get(), bitmap, 0, height, rgba.data(), &rows, DIB_RGB_COLORS) != info.bmHeight)
        return std::nullopt;
    // Swaps blue and red and leaves green and alpha: 10 20 30 80 becomes 30 20 10 80.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
    return rgba;
}

std::vector<std::uint8_t> OlePicture::rgbaPixels() const {
    if (pixels_ == Pixels::BitmapWithAlpha)
        if (auto bits = bitsWithAlpha()) return std::move(*bits);
    const std::int32_t width = widthPixels();
    const std::int32_t height = heightPixels();
    // An empty picture gives no pixels and no error, so this comes before the limit check, which
    // raises.
    if (kind() == PictureKind::None || width <= 0 || height <= 0) return {};
    // A picture of another's making (a container's bag, an outside decoder)
    // may claim any size; drawing it takes a bitmap of that size.
    if (!withinDecodeLimits(width, height)) raise(err::InvalidPicture);
    const OLE_XSIZE_HIMETRIC himetricWidth = widthHimetric();
    const OLE_YSIZE_HIMETRIC himetricHeight = heightHimetric();
    const auto draw = [&](const DrawingSurface& surface) {
        // The source rectangle runs from the bottom up, as HIMETRIC does.
        const HRESULT hr = picture_->Render(surface.dc(), 0, 0, width, height, 0, himetricHeight, himetricWidth,
                                            -himetricHeight, nullptr);
        if (FAILED(hr)) raise(errorNumberOfHresult(hr));
    };
    const DrawingSurface onBlack(width, height, 0x00);
    const DrawingSurface onWhite(width, height, 0xFF);
    draw(onBlack);
    draw(onWhite);
    // Fetched only after both drawings, since pixels() flushes them. The pointers last as long as
    // the two surfaces.
    const std::uint8_t* black = onBlack.pixels();
    const std::uint8_t* white = onWhite.pixels();
    std::vector<std::uint8_t> rgba(onBlack.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Only the three colour bytes are compared; the fourth began as 0x00 on one surface and
        // 0xFF on the other. An untouched pixel is 0 0 0 against 255 255 255 and becomes 0 0 0 0;
        // a red one is 0 0 255 on both and becomes 255 0 0 255. A half-transparent pixel differs
        // as well, so it comes out fully transparent.
        const bool opaque = std::memcmp(black + i, white + i, 3) == 0;
        rgba[i + 0] = opaque ? black[i + 2] : 0;
        rgba[i + 1] = opaque ? black[i + 1] : 0;
        rgba[i + 2] = opaque ? black[i + 0] : 0;
        rgba[i + 3] = opaque ? 0xFF : 0x00;
    }
    return rgba;
}

IPictureDisp* olePictureOf(const Picture& picture) {
    const auto* ole = dynamic_cast<const OlePicture*>(&picture);
    return ole ? ole->oleObject() : nullptr;
}

PictureRef pictureFromOle(IUnknown* object) {
    if (!object) return nullptr;
    ComRef<IPictureDisp> dispatch;
    if (FAILED(object->QueryInterface(IID_IPictureDisp, dispatch.putVoid())) || !dispatch) raise(err::TypeMismatch);
    // The new OlePicture takes its own reference before this one is released. It is made with
    // Pixels::Drawn, so its pixels come from drawing.
    return std::make_shared<const OlePicture>(dispatch.get());
}

PictureRef emptyOlePicture() {
    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_NONE;
    ComRef<IPictureDisp> dispatch;
    const HRESULT hr = OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, dispatch.putVoid());
    if (FAILED(hr)) raise(errorNumberOfHresult(hr));
    return pictureFromOle(dispatch.get());
}

PictureRef asOlePicture(const PictureRef& picture) {
    if (!picture || olePictureOf(*picture)) return picture;
    if (picture->isEmpty()) return emptyOlePicture();
    const std::int32_t width = picture->widthPixels();
    const std::int32_t height = picture->heightPixels();
    const std::vector<std::uint8_t> rgba = picture->rgbaPixels();
    // The copy below runs for rgba.size() bytes into a section sized from width and height, so the
    // two must agree exactly. The product is formed in 64 bits.
    if (!withinDecodeLimits(width, height) ||
        static_cast<std::int64_t>(rgba.size()) != std::int64_t{width} * height * kBytesPerDecodedPixel)
        raise(err::InvalidPicture);

    const BITMAPINFO info = topDownDib(width, height);
    void* bits = nullptr;
    // The bits belong to the section and go with the bitmap.
    GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) raise(err::OutOfMemory);
    rgbaToBgra(rgba.data(), static_cast<std::uint8_t*>(bits), rgba.size(), false);
    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = bitmap.get();
    ComRef<IPictureDisp> dispatch;
    // TRUE makes the picture delete the bitmap when it goes. On failure the bitmap is still held
    // here and freed on the way out, which is why it is released only after the check.
    const HRESULT hr = OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, dispatch.putVoid());
    if (FAILED(hr)) raise(errorNumberOfHresult(hr));
    // The picture owns the bitmap from here on.
    bitmap.release();
    return pictureFromOle(dispatch.get());
}

ComRef<IPictureDisp> toPictureDisp(const PictureRef& picture) {
    if (!picture) return {};
    const PictureRef ole = asOlePicture(picture);
    // The local ole keeps a newly made picture alive until share has added the caller's reference.
    return ComRef<IPictureDisp>::share(olePictureOf(*ole));
}

PictureRef pictureOfObject(IUnknown* object) {
    if (!object) return nullptr;
    ComRef<IPictureDisp> picture;
    // Unlike in pictureFromOle, an object that refuses IPictureDisp is an ordinary answer here,
    // not an error.
    if (FAILED(object->QueryInterface(IID_IPictureDisp, picture.putVoid())) || !picture) return nullptr;
    return pictureFromOle(picture.get());
}

}  // namespace tavrix::windows_platform
