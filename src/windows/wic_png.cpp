/*
 * Converts between RGBA pictures and PNG bytes held in memory, both ways through WIC and a BGRA
 * pixel buffer. Encoding checks the picture, swaps a copy of its pixels, writes one frame to a
 * growing memory stream and copies the result out. Decoding checks the input, has WIC convert the
 * first frame to BGRA, then swaps back into a new picture. No state is kept between calls.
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
#include "windows/wic_factory.h"

namespace tavrix::windows_platform {

namespace {

// WIC's 32-bit formats with straight alpha keep blue first.
void swapRedAndBlue(std::vector<std::uint8_t>& pixels) {
    // The swap is its own inverse, so it serves both directions: bytes 10 20 30 40 become 30 20 10
    // 40, green and alpha staying put.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    const std::int32_t width = picture.widthPixels(), height = picture.heightPixels();
    std::vector<std::uint8_t> pixels = picture.rgbaPixels();
    // The width limit keeps the stride below from overflowing: 536870911 * 4 = 2147483644 still
    // fits.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<std::int32_t>::max() / 4 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        raise(err::InvalidPicture);
    swapRedAndBlue(pixels);

    const ComRef<IWICImagingFactory> wic = wicFactory();
    ComRef<IStream> stream;
    // TRUE ties the memory block to the stream, which frees it on its last release.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) raise(err::OutOfMemory);
    ComRef<IWICBitmapEncoder> encoder;
    checkWic(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()));
    checkWic(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache));
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> options;
    checkWic(encoder->CreateNewFrame(frame.put(), options.put()));
    checkWic(frame->Initialize(options.get()));
    checkWic(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat writes back the format the encoder will really take, so a substitute must be
    // caught before BGRA bytes are written as something else.
    checkWic(frame->SetPixelFormat(&format));
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) raise(err::InvalidPicture);
    const UINT stride = static_cast<UINT>(width) * 4;
    checkWic(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(pixels.size()), pixels.data()));
    // The frame has to be committed before its encoder.
    checkWic(frame->Commit());
    checkWic(encoder->Commit());

    // The image is the stream's bytes up to where the encoder left it.
    ULARGE_INTEGER end{};
    checkWic(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end));
    HGLOBAL memory = nullptr;
    checkWic(GetHGlobalFromStream(stream.get(), &memory));
    const GlobalLockGuard locked(memory);
    const auto* bytes = static_cast<const std::uint8_t*>(locked.bytes());
    if (!bytes) raise(err::OutOfMemory);
    // The copy is complete before the lock and then the stream are released.
    return std::vector<std::uint8_t>(bytes, bytes + end.QuadPart);
}

PictureRef decodePng(std::span<const std::uint8_t> png, PictureKind kind) {
    // The length test comes first, so memcmp never reads past a short input.
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0 ||
        png.size() > std::numeric_limits<DWORD>::max())
        raise(err::InvalidPicture);
    const ComRef<IWICImagingFactory> wic = wicFactory();
    ComRef<IWICStream> stream;
    checkWic(wic->CreateStream(stream.put()));
    // The stream reads the caller's bytes in place, and decoding may wait until CopyPixels, so png
    // must stay valid until then.
    checkWic(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size())));
    ComRef<IWICBitmapDecoder> decoder;
    checkWic(wic->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()));
    GUID container{};
    checkWic(decoder->GetContainerFormat(&container));
    if (!IsEqualGUID(container, GUID_ContainerFormatPng)) raise(err::InvalidPicture);
    ComRef<IWICBitmapFrameDecode> frame;
    checkWic(decoder->GetFrame(0, frame.put()));
    ComRef<IWICFormatConverter> converter;
    checkWic(wic->CreateFormatConverter(converter.put()));
    checkWic(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom));
    UINT width = 0, height = 0;
    checkWic(converter->GetSize(&width, &height));
    // At the limit, 32767 * 32767 * 4 = 4294705156 bytes still fits the UINT size CopyPixels
    // takes.
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) raise(err::InvalidPicture);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    checkWic(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()));
    swapRedAndBlue(pixels);
    return std::make_shared<const RgbaPicture>(kind, static_cast<std::int32_t>(width),
                                               static_cast<std::int32_t>(height), std::move(pixels));
}

}  // namespace tavrix::windows_platform
