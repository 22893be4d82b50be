/*
 * Turns a picture into PNG bytes and PNG bytes into a picture through WIC. Both directions begin
 * with CoCreateInstance, so COM must already be initialized on the calling thread. Encoding writes
 * to a stream in global memory and copies the result out, while decoding reads the caller's bytes
 * in place and converts them to 32-bit BGRA. One swap takes the pixels between RGBA and BGRA.
 */
#include "windows/host/wic_png.h"

#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "base/rgba_picture.h"
#include "base/runtime_error.h"

namespace tavrix::windows_platform {

namespace {

// One reference to a COM object, released on the way out.
template <class T>
class Held {
public:
    Held() = default;
    ~Held() {
        if (object_) object_->Release();
    }
    Held(const Held&) = delete;
    // A copy would release the same reference twice.
    Held& operator=(const Held&) = delete;
    // Meant for an empty holder: a pointer already held would be overwritten without its Release.
    T** out() { return &object_; }
    T* operator->() const { return object_; }
    T* get() const { return object_; }

private:
    T* object_ = nullptr;
};

// Success codes other than S_OK pass; a failure of any cause becomes InvalidPicture.
void check(HRESULT hr) {
    if (FAILED(hr)) raise(err::InvalidPicture);
}

Held<IWICImagingFactory>& factory(Held<IWICImagingFactory>& held) {
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(held.out())));
    return held;
}

// WIC's 32-bit formats with straight alpha keep blue first.
void swapRedAndBlue(std::vector<std::uint8_t>& pixels) {
    // The swap is its own inverse, so it serves both directions; green and alpha stay in place.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    const std::int32_t width = picture.widthPixels(), height = picture.heightPixels();
    std::vector<std::uint8_t> pixels = picture.rgbaPixels();
    if (width <= 0 || height <= 0 || width > std::numeric_limits<std::int32_t>::max() / 4 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        raise(err::InvalidPicture);
    swapRedAndBlue(pixels);

    Held<IWICImagingFactory> wic;
    factory(wic);
    Held<IStream> stream;
    // TRUE ties the memory block to the stream's last Release, so the bytes must be copied out
    // while the stream is held.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()))) raise(err::OutOfMemory);
    Held<IWICBitmapEncoder> encoder;
    check(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()));
    check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache));
    Held<IWICBitmapFrameEncode> frame;
    Held<IPropertyBag2> options;
    check(encoder->CreateNewFrame(frame.out(), options.out()));
    check(frame->Initialize(options.get()));
    check(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may put the nearest supported format in its place; rows laid out as BGRA
    // would then be misread, hence the comparison.
    check(frame->SetPixelFormat(&format));
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) raise(err::InvalidPicture);
    const UINT stride = static_cast<UINT>(width) * 4;
    check(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(pixels.size()), pixels.data()));
    // The frame has to be committed before the encoder, whose Commit finishes the file.
    check(frame->Commit());
    check(encoder->Commit());

    // The image is the stream's bytes up to where the encoder left it.
    ULARGE_INTEGER end{};
    // A move by zero reports the position; the memory block may be larger than the image, so its
    // size would not do.
    check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end));
    HGLOBAL memory = nullptr;
    check(GetHGlobalFromStream(stream.get(), &memory));
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    if (!bytes) raise(err::OutOfMemory);
    std::vector<std::uint8_t> png(bytes, bytes + end.QuadPart);
    GlobalUnlock(memory);
    return png;
}

PictureRef decodePng(std::span<const std::uint8_t> png, PictureKind kind) {
    // The length is tested first, so that memcmp does not read past the end of a short input.
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0 ||
        png.size() > std::numeric_limits<DWORD>::max())
        raise(err::InvalidPicture);
    Held<IWICImagingFactory> wic;
    factory(wic);
    Held<IWICStream> stream;
    check(wic->CreateStream(stream.out()));
    // The stream does not copy the bytes, so png has to stay valid until CopyPixels has run.
    check(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size())));
    Held<IWICBitmapDecoder> decoder;
    check(wic->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out()));
    GUID container{};
    check(decoder->GetContainerFormat(&container));
    if (!IsEqualGUID(container, GUID_ContainerFormatPng)) raise(err::InvalidPicture);
    Held<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.out()));
    Held<IWICFormatConverter> converter;
    check(wic->CreateFormatConverter(converter.out()));
    check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom));
    UINT width = 0, height = 0;
    check(converter->GetSize(&width, &height));
    // With sides of at most 32767 the buffer is at most 32767 * 32767 * 4 = 4294705156 bytes,
    // which still fits the UINT that CopyPixels takes.
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) raise(err::InvalidPicture);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()));
    swapRedAndBlue(pixels);
    return std::make_shared<const RgbaPicture>(kind, static_cast<std::int32_t>(width),
                                               static_cast<std::int32_t>(height), std::move(pixels));
}

}  // namespace tavrix::windows_platform
