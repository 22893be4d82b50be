#include "windows/wic_picture_decoder.h"

#include <windows.h>
#include <olectl.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/runtime_error.h"
#include "pictures/decode_limits.h"
#include "pictures/picture_header.h"
#include "windows/dib_pixels.h"
#include "windows/ole_picture.h"
#include "windows/owned.h"
#include "windows/wic_factory.h"

namespace tavrix::windows_platform {

namespace {

// The imaging component's codec for each format it is given; cursors and
// metafiles are the system's picture loader's alone.
const GUID* containerOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png: return &GUID_ContainerFormatPng;
        case PictureFormat::Tiff: return &GUID_ContainerFormatTiff;
        case PictureFormat::Gif: return &GUID_ContainerFormatGif;
        case PictureFormat::Jpeg: return &GUID_ContainerFormatJpeg;
        case PictureFormat::Bmp: return &GUID_ContainerFormatBmp;
        case PictureFormat::Icon: return &GUID_ContainerFormatIco;
        default: return nullptr;
    }
}

// The formats of 16 bits a channel, which this code brings to 8 bits itself,
// as GraphicsMagick does on Linux, so that both platforms give one file the
// same pixels; the system's converter rounds its own way. Each channel is a
// little-endian 16-bit number.
struct WideFormat {
    const GUID* format;
    int channels;
    int red, green, blue, alpha;  // the channel of each, -1 for none
};

const WideFormat kWideFormats[] = {
    {&GUID_WICPixelFormat64bppRGBA, 4, 0, 1, 2, 3},
    {&GUID_WICPixelFormat64bppBGRA, 4, 2, 1, 0, 3},
    {&GUID_WICPixelFormat48bppRGB, 3, 0, 1, 2, -1},
    {&GUID_WICPixelFormat48bppBGR, 3, 2, 1, 0, -1},
    {&GUID_WICPixelFormat16bppGray, 1, 0, 0, 0, -1},
};

const WideFormat* wideFormatOf(const WICPixelFormatGUID& format) {
    const auto* hit = std::find_if(std::begin(kWideFormats), std::end(kWideFormats),
                                   [&](const WideFormat& w) { return IsEqualGUID(*w.format, format); });
    return hit == std::end(kWideFormats) ? nullptr : hit;
}

unsigned sample16(const std::uint8_t* littleEndian) { return littleEndian[0] | littleEndian[1] << 8; }

// GraphicsMagick cuts a colour to the 8-bit value at or below it, and keeps
// opacity, the complement of alpha, which it cuts the same way.
std::uint8_t colour8Bits(const std::uint8_t* sample) { return static_cast<std::uint8_t>(sample16(sample) / 257); }
std::uint8_t alpha8Bits(const std::uint8_t* sample) {
    return static_cast<std::uint8_t>(255 - (65535 - sample16(sample)) / 257);
}

// Copies the frame into the DIB's top-down rows of blue, green, red and
// straight alpha, one row at a time for the wide formats.
void copyPixels(IWICImagingFactory& wic, IWICBitmapFrameDecode& frame, UINT width, UINT height,
                std::uint8_t* bgra) {
    const UINT stride = width * 4;
    WICPixelFormatGUID format{};
    checkWic(frame.GetPixelFormat(&format));
    if (const WideFormat* wide = wideFormatOf(format)) {
        const UINT rowBytes = width * static_cast<UINT>(wide->channels) * 2;
        std::vector<std::uint8_t> row(rowBytes);
        for (UINT y = 0; y < height; ++y) {
            const WICRect line{0, static_cast<INT>(y), static_cast<INT>(width), 1};
            checkWic(frame.CopyPixels(&line, rowBytes, rowBytes, row.data()));
            std::uint8_t* out = bgra + static_cast<std::size_t>(y) * stride;
            for (UINT x = 0; x < width; ++x, out += 4) {
                const std::uint8_t* pixel = row.data() + static_cast<std::size_t>(x) * wide->channels * 2;
                out[0] = colour8Bits(pixel + 2 * wide->blue);
                out[1] = colour8Bits(pixel + 2 * wide->green);
                out[2] = colour8Bits(pixel + 2 * wide->red);
                out[3] = wide->alpha < 0 ? 0xFF : alpha8Bits(pixel + 2 * wide->alpha);
            }
        }
        return;
    }
    ComRef<IWICFormatConverter> converter;
    checkWic(wic.CreateFormatConverter(converter.put()));
    checkWic(converter->Initialize(&frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom));
    checkWic(converter->CopyPixels(nullptr, stride, stride * height, bgra));
}

}  // namespace

PictureRef decodeWithWic(std::span<const std::uint8_t> bytes) {
    const PictureHeader header = checkPictureHeader(bytes);
    const GUID* container = containerOf(header.format);
    if (!container || bytes.size() > MAXDWORD) raise(err::InvalidPicture);

    const ComRef<IWICImagingFactory> wic = wicFactory();
    ComRef<IWICStream> stream;
    checkWic(wic->CreateStream(stream.put()));
    checkWic(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    ComRef<IWICBitmapDecoder> decoder;
    checkWic(wic->CreateDecoder(*container, nullptr, decoder.put()));
    checkWic(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand));
    ComRef<IWICBitmapFrameDecode> frame;
    checkWic(decoder->GetFrame(0, frame.put()));
    UINT width = 0, height = 0;
    checkWic(frame->GetSize(&width, &height));
    // The frame may claim another size than the header did.
    if (!withinDecodeLimits(width, height)) raise(err::InvalidPicture);

    const BITMAPINFO info = topDownDib(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) raise(err::OutOfMemory);
    copyPixels(*wic.get(), *frame.get(), width, height, static_cast<std::uint8_t*>(bits));

    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = bitmap.get();
    ComRef<IPictureDisp> dispatch;
    if (FAILED(OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, dispatch.putVoid())) || !dispatch)
        raise(err::OutOfMemory);
    // The picture owns the bitmap from here on.
    bitmap.release();
    return std::make_shared<const OlePicture>(dispatch.get(), OlePicture::Pixels::BitmapWithAlpha);
}

PictureRef WicPictureDecoder::LoadPicture(Text& path) {
    std::vector<std::uint8_t> bytes;
    {
        const auto file = files_.openForReading(path);
        const std::int64_t length = file->length();
        if (length <= 0 || length > kDecodeLimits.memoryBytes) raise(err::InvalidPicture);
        bytes.resize(static_cast<std::size_t>(length));
        bytes.resize(file->readAt(0, bytes));
    }
    return decodeWithWic(bytes);
}

}  // namespace tavrix::windows_platform
