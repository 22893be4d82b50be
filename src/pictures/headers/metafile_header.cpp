// Metafiles, which the system plays record by record: a placeable Windows
// metafile (its 22-byte header, then the metafile's own header and records)
// and an enhanced metafile (its header record and records). Every record
// must lie inside the metafile, the metafile inside the bytes, and the last
// record must end it; the size a metafile is drawn at is held to the
// decoding limits, since drawing it makes a bitmap of that size.
#include <string>

#include "pictures/headers/header_bytes.h"

namespace tavrix::picture_headers {

namespace {

constexpr std::int64_t kPixelsPerInch = 96;
constexpr std::int64_t kHimetricPerInch = 2540;

// The size of extent units at unitsPerInch, in whole pixels at 96 per inch.
std::int64_t pixelsOf(std::int64_t extent, std::int64_t unitsPerInch) {
    // Rounds up, so a positive extent never becomes 0 pixels: 1000 units at 1440 per inch are 66.7
    // pixels and give 67. Callers rule out a zero divisor and extents below 1 first.
    return (extent * kPixelsPerInch + unitsPerInch - 1) / unitsPerInch;
}

}  // namespace

// Works in two stages: the placeable header alone gives the drawn size, then the metafile behind
// it is walked record by record up to its end-of-file record. The walk affects only whether the
// picture is accepted, not the size returned.
PictureHeader checkPlaceableMetafile(const ByteView& file) {
    constexpr std::uint64_t kPlaceable = 22, kHeaderWords = 9;
    constexpr std::uint16_t kEndOfFile = 0;
    file.require(0, kPlaceable, "its placeable header");
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, at bytes 0 to 18.
    for (std::uint64_t i = 0; i < 20; i += 2) checksum ^= file.u16le(i);
    if (checksum != file.u16le(20)) refuse(file.format(), "a placeable header whose checksum does not match");
    // The edges are signed, so a left of -100 and a right of 900 make a width of 1000.
    const std::int64_t width = std::int64_t{file.i16le(10)} - file.i16le(6);
    const std::int64_t height = std::int64_t{file.i16le(12)} - file.i16le(8);
    const std::int64_t unitsPerInch = file.u16le(14);
    // Has to come before pixelsOf, which divides by it.
    if (unitsPerInch == 0) refuse(file.format(), "no units per inch");
    if (width <= 0 || height <= 0)
        refuse(file.format(), "a frame of " + std::to_string(width) + " x " + std::to_string(height) + " units");
    const std::int64_t pixelWidth = pixelsOf(width, unitsPerInch);
    const std::int64_t pixelHeight = pixelsOf(height, unitsPerInch);
    requireWithinLimits(file.format(), pixelWidth, pixelHeight);

    // The subtraction cannot wrap, since the placeable header was required above. Offsets into
    // metafile start after that header, which is why the record error below adds kPlaceable back.
    const ByteView metafile = file.sub(kPlaceable, file.size() - kPlaceable, "its metafile header");
    const std::uint16_t type = metafile.u16le(0);
    const std::uint16_t version = metafile.u16le(4);
    if ((type != 1 && type != 2) || metafile.u16le(2) != kHeaderWords || (version != 0x0100 && version != 0x0300))
        refuse(file.format(), "a metafile header of type " + std::to_string(type) + ", version " +
                                  std::to_string(version) + ", which the system does not play");
    // The header counts 16-bit words. Widening before doubling matters: 0x80000000 words would
    // wrap to 0 bytes in 32 bits.
    const std::uint64_t length = std::uint64_t{metafile.u32le(6)} * 2;
    metafile.require(0, length, "its metafile");
    for (std::uint64_t record = kHeaderWords * 2;;) {
        // A record needs at least 6 bytes, a 4-byte length and a 2-byte function. The first test
        // keeps the subtraction from wrapping when the stated length is shorter than the 18-byte
        // header, where the walk starts.
        if (record > length || length - record < 6)
            refuse(file.format(), "records that run to its end without an end-of-file record");
        const std::uint64_t recordLength = std::uint64_t{metafile.u32le(record)} * 2;
        // The lower bound also makes the walk advance: a record of length 0 would repeat forever.
        // The upper bound keeps record from passing length.
        if (recordLength < 6 || recordLength > length - record)
            refuse(file.format(), "a record of " + countOfBytes(recordLength) + " at byte " +
                                      std::to_string(kPlaceable + record) + " in a metafile of " + countOfBytes(length));
        if (metafile.u16le(record + 4) == kEndOfFile) break;
        record += recordLength;
    }
    return {PictureFormat::PlaceableMetafile, pixelWidth, pixelHeight};
}

// Differs from the placeable form in that lengths count bytes, not words, and the header is itself
// the first record, so the walk starts behind it.
PictureHeader checkEnhancedMetafile(const ByteView& file) {
    constexpr std::uint32_t kHeaderRecord = 1, kEndOfFile = 14, kVersion = 0x10000;
    constexpr std::uint64_t kShortestHeader = 88;
    const std::uint64_t headerLength = file.u32le(4);
    const std::uint64_t length = file.u32le(48);
    // The fixed fields read here end at byte 88, the shortest header taken.
    if (file.u32le(0) != kHeaderRecord || headerLength < kShortestHeader || headerLength % 4 != 0)
        refuse(file.format(), "a header record of " + countOfBytes(headerLength));
    if (file.u32le(44) != kVersion) refuse(file.format(), "a version the system does not play");
    // With the next check this puts the whole header record inside the bytes, before its
    // description and frame are looked at.
    if (length < headerLength) refuse(file.format(), "a length of " + countOfBytes(length) + ", less than its header");
    file.require(0, length, "the metafile its header declares");
    if (file.u16le(56) == 0) refuse(file.format(), "no object handles, where the first is its own");
    const std::uint64_t descriptionChars = file.u32le(60);
    if (descriptionChars != 0) {
        const std::uint64_t at = file.u32le(64);
        // The description is in 2-byte characters: in a header of 108 bytes, one at byte 88 may
        // have 10. Testing at against headerLength first keeps the subtraction from wrapping.
        if (at < kShortestHeader || at > headerLength || descriptionChars * 2 > headerLength - at)
            refuse(file.format(), "a description outside its header record");
    }
    // Widened first, because the difference of two 32-bit edges may not fit in 32 bits.
    const std::int64_t frameWidth = std::int64_t{file.i32le(32)} - file.i32le(24);
    const std::int64_t frameHeight = std::int64_t{file.i32le(36)} - file.i32le(28);
    if (frameWidth <= 0 || frameHeight <= 0)
        refuse(file.format(), "a frame of " + std::to_string(frameWidth) + " x " + std::to_string(frameHeight) +
                                  " hundredths of a millimetre");
    // Playing it scales by the device's pixels against its millimetres.
    if (file.i32le(72) <= 0 || file.i32le(76) <= 0 || file.i32le(80) <= 0 || file.i32le(84) <= 0)
        refuse(file.format(), "a reference device of no size");
    // A frame of 5080 x 2540 hundredths of a millimetre is 2 x 1 inches, so 192 x 96 pixels.
    const std::int64_t pixelWidth = pixelsOf(frameWidth, kHimetricPerInch);
    const std::int64_t pixelHeight = pixelsOf(frameHeight, kHimetricPerInch);
    requireWithinLimits(file.format(), pixelWidth, pixelHeight);

    for (std::uint64_t record = headerLength;;) {
        // Type and length take 8 bytes. The sum cannot wrap, as record stays within a 32-bit
        // length held in 64 bits.
        if (record + 8 > length) refuse(file.format(), "records that run to its end without an end-of-file record");
        const std::uint32_t type = file.u32le(record);
        const std::uint64_t recordLength = file.u32le(record + 4);
        // At least 8 bytes, so that each step moves on, and no more than what is left.
        if (recordLength < 8 || recordLength % 4 != 0 || recordLength > length - record)
            refuse(file.format(), "a record of " + countOfBytes(recordLength) + " at byte " + std::to_string(record) +
                                      " in a metafile of " + countOfBytes(length));
        if (type == kHeaderRecord) refuse(file.format(), "a second header record at byte " + std::to_string(record));
        if (type == kEndOfFile) break;
        record += recordLength;
    }
    return {PictureFormat::EnhancedMetafile, pixelWidth, pixelHeight};
}

}  // namespace tavrix::picture_headers
