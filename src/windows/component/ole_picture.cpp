/*
 * Carries pictures between the core's form and OLE picture objects, in both directions. An
 * incoming OLE object is wrapped and kept, and its pixels are drawn afresh at each request; on the
 * way out the wrapped object itself is handed back, so a round trip loses nothing. Any other
 * picture is copied from its RGBA pixels into a bitmap that the new OLE picture owns, with an
 * empty OLE picture as the fallback.
 */
#include "windows/component/ole_picture.h"

#include <cstring>
#include <memory>
#include <vector>

namespace tavrix::component {

namespace {

// An OLE picture held as the core's picture. Its pixels are drawn from the
// picture when asked, since the core asks only to draw, export or save.
class OlePicture final : public Picture, public OlePictureHolder {
public:
    explicit OlePicture(ComRef<IPicture> picture) : picture_(std::move(picture)) {}

    IPicture* olePicture() const override { return picture_.get(); }

    PictureKind kind() const override {
        // The preset value stands if get_Type fails, so the kind is then None. The size getters
        // start from 0 in the same way, and rgbaPixels returns nothing for such a size.
        SHORT type = PICTYPE_NONE;
        picture_->get_Type(&type);
        switch (type) {
            case PICTYPE_BITMAP: return PictureKind::Bitmap;
            case PICTYPE_METAFILE:
            case PICTYPE_ENHMETAFILE: return PictureKind::Metafile;
            case PICTYPE_ICON: return PictureKind::Icon;
            default: return PictureKind::None;
        }
    }
    std::int32_t widthHimetric() const override {
        OLE_XSIZE_HIMETRIC w = 0;
        picture_->get_Width(&w);
        return w;
    }
    std::int32_t heightHimetric() const override {
        OLE_YSIZE_HIMETRIC h = 0;
        picture_->get_Height(&h);
        return h;
    }
    std::int32_t widthPixels() const override { return himetricToPixels(widthHimetric()); }
    std::int32_t heightPixels() const override { return himetricToPixels(heightHimetric()); }

    std::vector<std::uint8_t> rgbaPixels() const override {
        const int w = widthPixels(), h = heightPixels();
        if (isEmpty() || w <= 0 || h <= 0) return {};
        BITMAPINFO info{};
        // The negative height makes the rows run from the top down, as the core's pixels do, and
        // 32 bits a pixel leave no padding between rows.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        std::vector<std::uint8_t> rgba;
        if (dib && bits) {
            HGDIOBJ old = SelectObject(dc, dib);
            // The bitmap starts out white, so whatever the picture leaves undrawn, such as an
            // icon's transparent parts, comes out white.
            std::memset(bits, 0xFF, static_cast<std::size_t>(w) * h * 4);
            // OLE pictures measure upwards from the bottom edge, so the source starts at the full
            // height and runs by a negative height; otherwise the picture would come out upside
            // down.
            picture_->Render(dc, 0, 0, w, h, 0, heightHimetric(), widthHimetric(), -heightHimetric(), nullptr);
            // GDI may hold drawing back in a batch; it must be finished before the bits are read
            // directly.
            GdiFlush();
            const auto* bgra = static_cast<const std::uint8_t*>(bits);
            rgba.resize(static_cast<std::size_t>(w) * h * 4);
            // GDI stores blue first and the core wants red first, so bytes 0 and 2 of each pixel
            // change places. Alpha is set to opaque, since GDI drawing does not keep it
            // dependably.
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                rgba[i] = bgra[i + 2];
                rgba[i + 1] = bgra[i + 1];
                rgba[i + 2] = bgra[i];
                rgba[i + 3] = 0xFF;
            }
            // A bitmap cannot be deleted while selected in a device context, so the old one goes
            // back first.
            SelectObject(dc, old);
        }
        if (dib) DeleteObject(dib);
        DeleteDC(dc);
        return rgba;
    }

private:
    static std::int32_t himetricToPixels(std::int32_t himetric) {
        // Rounds to the nearest pixel at a fixed 96 to the inch: 1005 himetric give (96480 + 1270)
        // / 2540 = 38. The 64-bit product keeps large sizes from overflowing.
        return static_cast<std::int32_t>((static_cast<std::int64_t>(himetric) * 96 + 1270) / 2540);
    }
    ComRef<IPicture> picture_;
};

ComRef<IPictureDisp> created(PICTDESC& description, BOOL own) {
    ComRef<IPictureDisp> disp;
    if (FAILED(OleCreatePictureIndirect(&description, IID_IPictureDisp, own, disp.putVoid()))) return {};
    return disp;
}

ComRef<IPictureDisp> bitmapOf(const Picture& picture) {
    const int w = picture.widthPixels(), h = picture.heightPixels();
    const std::vector<std::uint8_t> rgba = picture.rgbaPixels();
    // The loop below trusts the pixel count, so a buffer that does not match the size is refused
    // here.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * h * 4) return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return {};
    auto* bgra = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = 0;
    }
    PICTDESC description{};
    description.cbSizeofstruct = sizeof(PICTDESC);
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = bitmap;
    ComRef<IPictureDisp> disp = created(description, TRUE);
    // With TRUE the new picture object owns the bitmap and deletes it; only if none was made is it
    // still ours to delete.
    if (!disp) DeleteObject(bitmap);
    return disp;
}

}  // namespace

ComRef<IPictureDisp> toPictureDisp(const PictureRef& picture) {
    if (!picture) return {};
    // A wrapped picture gives back its own object, so metafiles and icons keep their kind instead
    // of becoming bitmaps.
    if (const auto* holder = dynamic_cast<const OlePictureHolder*>(picture.get()))
        return ComRef<IPicture>::share(holder->olePicture()).query<IPictureDisp>(IID_IPictureDisp);
    if (!picture->isEmpty())
        if (ComRef<IPictureDisp> disp = bitmapOf(*picture)) return disp;
    PICTDESC none{};
    none.cbSizeofstruct = sizeof(PICTDESC);
    none.picType = PICTYPE_NONE;
    return created(none, FALSE);
}

PictureRef fromOlePicture(IUnknown* object) {
    if (!object) return nullptr;
    ComRef<IPicture> picture;
    if (FAILED(object->QueryInterface(IID_IPicture, picture.putVoid())) || !picture) return nullptr;
    return std::make_shared<const OlePicture>(std::move(picture));
}

}  // namespace tavrix::component
