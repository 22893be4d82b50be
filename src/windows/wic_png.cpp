/*
 * Converts between the program's RGBA pixel arrays and PNG bytes through WIC's COM objects. Each
 * direction makes its own factory and passes its pixels through the same red and blue exchange,
 * because WIC is asked for 32bppBGRA on both sides. Encoding writes into a growing memory stream
 * and copies the finished bytes out; decoding reads the caller's bytes, converts the first frame
 * and hands the pixels to a new picture. Failed WIC calls all end as InvalidPicture.
 */
#include "windows/wic_png.h"

#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <limits>
#include <utility>

#include "base/rgba_picture.h"
#include "base/runtime_error.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

namespace {

// The HRESULT itself is dropped, so a thread without COM started, where CoCreateInstance fails,
// reports InvalidPicture just as a damaged image does.
void check(HRESULT hr) {
    if (FAILED(hr)) raise(err::InvalidPicture);
}

ComRef<IWICImagingFactory> factory() {
    ComRef<IWICImagingFactory> made;
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           made.putVoid()));
    return made;
}

// WIC's 32-bit formats with straight alpha keep blue first.
void swapRedAndBlue(std::vector<std::uint8_t>& pixels) {
    // The exchange is its own inverse, so it serves both directions. Testing i + 3 rather than
    // size() - 3 keeps an empty vector from wrapping around.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    const std::int32_t width = picture.widthPixels(), height = picture.heightPixels();
    std::vector<std::uint8_t> pixels = picture.rgbaPixels();
    // The signs are tested before the casts to size_t, and the width limit keeps the four-byte
    // stride in range. The exact size match matters because WritePixels reads height rows from the
    // buffer: 170 by 34 pixels need 23120 bytes.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<std::int32_t>::max() / 4 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        raise(err::InvalidPicture);
    swapRedAndBlue(pixels);

    const ComRef<IWICImagingFactory> wic = factory();
    ComRef<IStream> stream;
    // TRUE ties the memory block to the stream, which frees it on its last release, so the handle
    // fetched below must not be freed here.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) raise(err::OutOfMemory);
    ComRef<IWICBitmapEncoder> encoder;
    check(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()));
    check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache));
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> options;
    check(encoder->CreateNewFrame(frame.put(), options.put()));
    check(frame->Initialize(options.get()));
    check(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    check(frame->SetPixelFormat(&format));
    // SetPixelFormat writes back the format the encoder chose, which may differ from the one asked
    // for; the BGRA bytes would then be misread.
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) raise(err::InvalidPicture);
    const UINT stride = static_cast<UINT>(width) * 4;
    check(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(pixels.size()), pixels.data()));
    // The frame has to be committed before the encoder, whose own commit completes the file.
    check(frame->Commit());
    check(encoder->Commit());

    // The image is the stream's bytes up to where the encoder left it.
    ULARGE_INTEGER end{};
    // A move of zero bytes reports the position without changing it. The size of the memory block
    // would not do, as it can exceed what was written.
    check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end));
    HGLOBAL memory = nullptr;
    check(GetHGlobalFromStream(stream.get(), &memory));
    const GlobalLockGuard locked(memory);
    const auto* bytes = static_cast<const std::uint8_t*>(locked.bytes());
    if (!bytes) raise(err::OutOfMemory);
    return std::vector<std::uint8_t>(bytes, bytes + end.QuadPart);
}

PictureRef decodePng(std::span<const std::uint8_t> png, PictureKind kind) {
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0 ||
        png.size() > std::numeric_limits<DWORD>::max())
        raise(err::InvalidPicture);
    const ComRef<IWICImagingFactory> wic = factory();
    ComRef<IWICStream> stream;
    check(wic->CreateStream(stream.put()));
    // The stream reads the caller's bytes in place. They need to last only for this call, since
    // the pixels are copied out before it returns.
    check(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size())));
    ComRef<IWICBitmapDecoder> decoder;
    check(wic->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()));
    GUID container{};
    check(decoder->GetContainerFormat(&container));
    if (!IsEqualGUID(container, GUID_ContainerFormatPng)) raise(err::InvalidPicture);
    ComRef<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.put()));
    ComRef<IWICFormatConverter> converter;
    check(wic->CreateFormatConverter(converter.put()));
    // Palette, grey or deeper images all become four bytes per pixel here, which the buffer size
    // below relies on.
    check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom));
    UINT width = 0, height = 0;
    check(converter->GetSize(&width, &height));
    // The limit also keeps the byte count within a UINT: 32767 * 32767 * 4 is 4294705156, just
    // under 4294967295.
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) raise(err::InvalidPicture);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()));
    swapRedAndBlue(pixels);
    return std::make_shared<const RgbaPicture>(kind, static_cast<std::int32_t>(width),
                                               static_cast<std::int32_t>(height), std::move(pixels));
}

}  // namespace tavrix::windows_platform
