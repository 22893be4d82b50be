// Bitmaps: the file header, then one of the bitmap headers the system's
// loaders take (the 12-byte core header, or the 40-byte info header and its
// 52-, 56-, 108- and 124-byte successors), the colour masks, the colour table
// and the pixel array. The loaders copy as many pixel bytes as the header's
// width, height and bit count make, from the offset the file header gives,
// without asking how many bytes there are: so all of it has to be there.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "pictures/headers/header_bytes.h"

namespace tavrix::picture_headers {

namespace {

constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV5Header = 124;

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// 'MBED' and 'LINK': a version 5 header whose colour profile lies in the file.
constexpr std::uint32_t kProfileEmbedded = 0x4D424544;
constexpr std::uint32_t kProfileLinked = 0x4C494E4B;

struct DibHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, whichever way they run
    bool topDown = false;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t headerSize = 0;
    std::uint64_t colourTable = 0;  // where the colour table starts, from the bitmap header
    std::uint64_t colourTableBytes = 0;
    std::uint32_t imageSize = 0;    // the header's own count of pixel bytes
};

// The bytes of one row of pixels: rows are padded to four bytes. Width is
// within the limits here, so nothing overflows.
std::uint64_t rowBytes(std::int64_t width, std::uint32_t bitCount) {
    return (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
}

bool isOneOf(std::uint32_t value, std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values)
        if (v == value) return true;
    return false;
}

// The fields of a 12-byte core header.
void readCoreFields(const ByteView& dib, DibHeader& h, std::uint32_t& planes) {
    h.width = dib.u16le(4);
    h.height = dib.u16le(6);
    planes = dib.u16le(8);
    h.bitCount = dib.u16le(10);
    if (!isOneOf(h.bitCount, {1, 4, 8, 24}))
        refuse(dib.format(), std::to_string(h.bitCount) + " bits a pixel, which a core bitmap header cannot have");
}

// The fields of an info header, with which the longer headers begin.
void readInfoFields(const ByteView& dib, DibHeader& h, std::uint32_t& planes, std::uint32_t& coloursUsed) {
    h.width = dib.i32le(4);
    const std::int64_t height = dib.i32le(8);
    h.topDown = height < 0;
    h.height = h.topDown ? -height : height;
    planes = dib.u16le(12);
    h.bitCount = dib.u16le(14);
    h.compression = dib.u32le(16);
    h.imageSize = dib.u32le(20);
    coloursUsed = dib.u32le(32);
    if (!isOneOf(h.bitCount, {1, 4, 8, 16, 24, 32}))
        refuse(dib.format(), std::to_string(h.bitCount) + " bits a pixel, which no loader reads");
    const bool fits = h.compression == Rgb || (h.compression == Rle8 && h.bitCount == 8) ||
                      (h.compression == Rle4 && h.bitCount == 4) ||
                      (h.compression == BitFields && (h.bitCount == 16 || h.bitCount == 32));
    if (!fits)
        refuse(dib.format(), "compression " + std::to_string(h.compression) + " with " +
                                 std::to_string(h.bitCount) + " bits a pixel, which no loader reads");
    if (h.topDown && h.compression != Rgb && h.compression != BitFields)
        refuse(dib.format(), "rows from the top down, which compressed bitmaps cannot have");
}

// Where the colour table starts and how long it is, within dib.
void readColourTable(const ByteView& dib, DibHeader& h, std::uint32_t coloursUsed) {
    // Three colour masks follow an info header of 40 bytes; the longer
    // headers hold them.
    h.colourTable = h.headerSize + (h.compression == BitFields && h.headerSize == kInfoHeader ? 12u : 0u);
    const std::uint64_t palette = h.bitCount <= 8 ? std::uint64_t{1} << h.bitCount : 0;
    std::uint64_t colours = palette;
    if (h.headerSize != kCoreHeader && coloursUsed != 0) {
        // A bitmap of more than 8 bits may carry a table for displays with
        // palettes; none needs more than 256 colours.
        const std::uint64_t most = palette ? palette : 256;
        if (coloursUsed > most)
            refuse(dib.format(), "a colour table of " + std::to_string(coloursUsed) + " colours where " +
                                     std::to_string(h.bitCount) + " bits a pixel allow " + std::to_string(most));
        colours = coloursUsed;
    }
    h.colourTableBytes = colours * (h.headerSize == kCoreHeader ? 3 : 4);
    dib.require(h.colourTable, h.colourTableBytes, "its colour table");
}

// The bitmap header at the start of dib, with every check that needs
// nothing but the header.
DibHeader readDibHeader(const ByteView& dib) {
    DibHeader h;
    h.headerSize = dib.u32le(0);
    const bool known = h.headerSize == kCoreHeader || isOneOf(h.headerSize, {52, 56, 108, 124, kInfoHeader});
    if (!known) refuse(dib.format(), "a bitmap header of " + countOfBytes(h.headerSize) + ", which no loader reads");
    dib.require(0, h.headerSize, "its bitmap header");
    std::uint32_t planes = 0;
    std::uint32_t coloursUsed = 0;
    if (h.headerSize == kCoreHeader)
        readCoreFields(dib, h, planes);
    else
        readInfoFields(dib, h, planes, coloursUsed);
    if (planes != 1) refuse(dib.format(), std::to_string(planes) + " colour planes where a bitmap has 1");
    requireWithinLimits(dib.format(), h.width, h.height);
    readColourTable(dib, h, coloursUsed);
    if (h.headerSize == kV5Header) {
        const std::uint32_t colourSpace = dib.u32le(56);
        if (colourSpace == kProfileEmbedded || colourSpace == kProfileLinked)
            dib.require(dib.u32le(112), dib.u32le(116), "its colour profile");
    }
    return h;
}

}  // namespace

PictureHeader checkBmp(const ByteView& file) {
    constexpr std::uint64_t kFileHeader = 14;
    const ByteView dib = file.sub(kFileHeader, file.size() - std::min<std::uint64_t>(file.size(), kFileHeader),
                                  "its bitmap header");
    const DibHeader h = readDibHeader(dib);
    const std::uint64_t pixelOffset = file.u32le(10);
    const std::uint64_t headersEnd = kFileHeader + h.colourTable + h.colourTableBytes;
    if (pixelOffset < headersEnd)
        refuse(file.format(), "its pixels at byte " + std::to_string(pixelOffset) +
                                  " begin inside its headers and colour table, which end at byte " +
                                  std::to_string(headersEnd));
    std::uint64_t pixelBytes = rowBytes(h.width, h.bitCount) * static_cast<std::uint64_t>(h.height);
    if (h.compression == Rle8 || h.compression == Rle4) {
        // Run-length data is as long as the header says, and it has to say.
        if (h.imageSize == 0) refuse(file.format(), "run-length pixels of no stated size");
        pixelBytes = h.imageSize;
    }
    file.require(pixelOffset, pixelBytes, "its pixel array");
    return {PictureFormat::Bmp, h.width, h.height};
}

PictureHeader checkIconBitmap(const ByteView& image) {
    const DibHeader h = readDibHeader(image);
    if (h.compression != Rgb) refuse(image.format(), "an image with compressed pixels, which icons cannot have");
    if (h.topDown || h.height % 2 != 0)
        refuse(image.format(), "an image of " + std::to_string(h.height) +
                                   " rows, where an icon's colour rows and mask rows come bottom up, as many of each");
    const std::int64_t height = h.height / 2;
    const auto rows = static_cast<std::uint64_t>(height);
    const std::uint64_t colourBytes = rowBytes(h.width, h.bitCount) * rows;
    const std::uint64_t maskBytes = rowBytes(h.width, 1) * rows;
    image.require(h.colourTable + h.colourTableBytes, colourBytes + maskBytes, "its pixels and mask");
    return {PictureFormat::Icon, h.width, height};
}

}  // namespace tavrix::picture_headers
