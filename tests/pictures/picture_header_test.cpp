// The headers of pictures, checked before the system's loaders see them:
// every format's valid files pass with the size their format gives, and
// every damage that would make a loader read past the bytes or allocate what
// a header claims ends in 481.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/picture_builder.h"
#include "base/runtime_error.h"
#include "pictures/picture_header.h"
#include "support/error_of.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using fixtures::put16At;
using fixtures::put16BigEndianAt;
using fixtures::put32At;
using test::errorOf;

// Takes its bytes by value, so a change for one case can't reach the shared samples that later
// cases start from. The change may also alter the length, as the JPEG of two frames does.
Bytes with(Bytes bytes, const std::function<void(Bytes&)>& change) {
    change(bytes);
    return bytes;
}
// The length must not exceed the size: resize would then pad with zeros instead of cutting.
Bytes cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}
// A placeable metafile's header checksum, after a change to the header.
void sealPlaceable(Bytes& b) {
    // XOR of the ten little-endian words in bytes 0 to 19, stored at byte 20. A case that changes
    // those bytes has to call this, or the picture would be refused for its checksum and the
    // intended check would not be reached. Changes from byte 22 on need no new checksum.
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint16_t>(b[i] | b[i + 1] << 8);
    put16At(b, 20, sum);
}

// The damage cases below write at fixed offsets into these samples. A change to a builder's layout
// moves the fields, and a case may then damage something other than its name says while still
// ending in 481.
const Bytes kBmp = fixtures::bitmapFile({.width = 4, .height = 3});
const Bytes kJpeg = fixtures::jpegPicture(17, 9);
const Bytes kGif = fixtures::gifPicture(5, 3);
const Bytes kPng = fixtures::pngPicture(6, 4);
const Bytes kTiff = fixtures::tiffPicture(3, 2);
// The first argument is the type in the icon directory: 1 for an icon, 2 for a cursor.
const Bytes kIcon = fixtures::iconPicture(1, 4, 3);
const Bytes kWmf = fixtures::placeableMetafile(200, 100);
// The frame is in hundredths of a millimetre: 2540 is one inch, which gives 96 pixels, and 1270
// gives 48. By the same sum the damaged frame of 1000000 comes to about 37795 pixels.
const Bytes kEmf = fixtures::enhancedMetafile(2540, 1270);

struct ValidCase {
    const char* what;
    Bytes bytes;
    PictureFormat format;
    std::int64_t width, height;
};

std::vector<ValidCase> validPictures() {
    return {
        {"24-bit bitmap", kBmp, PictureFormat::Bmp, 4, 3},
        {"core header, 8 bits", fixtures::bitmapFile({.width = 5, .height = 2, .bitCount = 8, .headerSize = 12}), PictureFormat::Bmp, 5, 2},
        {"1 bit", fixtures::bitmapFile({.width = 9, .height = 2, .bitCount = 1}), PictureFormat::Bmp, 9, 2},
        {"4 bits", fixtures::bitmapFile({.width = 3, .height = 3, .bitCount = 4}), PictureFormat::Bmp, 3, 3},
        {"16 bits", fixtures::bitmapFile({.width = 3, .height = 1, .bitCount = 16}), PictureFormat::Bmp, 3, 1},
        {"version 5 header, 32 bits from the top", fixtures::bitmapFile({.width = 3, .height = 4, .bitCount = 32, .headerSize = 124, .topDown = true}), PictureFormat::Bmp, 3, 4},
        {"version 4 header", fixtures::bitmapFile({.width = 2, .height = 2, .headerSize = 108}), PictureFormat::Bmp, 2, 2},
        {"run-length", fixtures::bitmapFile({.width = 300, .height = 2, .runLength = true}), PictureFormat::Bmp, 300, 2},
        {"16384 wide, the limit", fixtures::bitmapFile({.width = 16384, .height = 1, .bitCount = 1}), PictureFormat::Bmp, 16384, 1},
        {"25 million pixels, the limit", fixtures::bitmapFile({.width = 5000, .height = 5000, .bitCount = 1}), PictureFormat::Bmp, 5000, 5000},
        {"JPEG", kJpeg, PictureFormat::Jpeg, 17, 9},
        {"GIF", kGif, PictureFormat::Gif, 5, 3},
        {"PNG", kPng, PictureFormat::Png, 6, 4},
        {"TIFF", kTiff, PictureFormat::Tiff, 3, 2},
        {"icon", kIcon, PictureFormat::Icon, 4, 3},
        {"cursor", fixtures::iconPicture(2, 5, 2), PictureFormat::Cursor, 5, 2},
        {"icon of a PNG", fixtures::pngIconPicture(16, 16), PictureFormat::Icon, 16, 16},
        // 200 x 100 units at 1440 an inch, at 96 pixels an inch: 13.3 x 6.7.
        {"placeable metafile", kWmf, PictureFormat::PlaceableMetafile, 14, 7},
        // 25.4 x 12.7 mm.
        {"enhanced metafile", kEmf, PictureFormat::EnhancedMetafile, 96, 48},
    };
}

TEST(PictureHeaders, EveryFormatsValidFilesPassWithTheirSize) {
    for (const ValidCase& c : validPictures()) {
        SCOPED_TRACE(c.what);
        PictureHeader header{};
        ASSERT_EQ(errorOf([&] { header = checkPictureHeader(c.bytes); }), 0);
        EXPECT_EQ(header.format, c.format);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
        EXPECT_EQ(pictureFormatOf(c.bytes), c.format);
    }
}

struct DamagedCase {
    const char* what;
    Bytes bytes;
};

std::vector<DamagedCase> damagedPictures() {
    return {
        {"nothing", {}},
        {"text", fixtures::bytesOf("just some text")},
        {"a stream header of a picture object", fixtures::bytesOf(std::string("lt\0\0\x10\0\0\0BM", 10))},

        {"bitmap cut inside its pixels", cut(kBmp, kBmp.size() - 1)},
        {"bitmap cut inside its header", cut(kBmp, 30)},
        {"bitmap taller than its pixels (its sizes point past the data)", with(kBmp, [](Bytes& b) { put32At(b, 22, 3000); })},
        {"bitmap pixels past the end", with(kBmp, [](Bytes& b) { put32At(b, 10, 100000); })},
        {"bitmap pixel offset wrapping 32 bits", with(kBmp, [](Bytes& b) { put32At(b, 10, 0xFFFFFFF0); })},
        {"bitmap pixels inside its header", with(kBmp, [](Bytes& b) { put32At(b, 10, 20); })},
        {"bitmap header of 64 bytes", with(kBmp, [](Bytes& b) { put32At(b, 14, 64); })},
        {"bitmap header of 0 bytes", with(kBmp, [](Bytes& b) { put32At(b, 14, 0); })},
        {"bitmap header longer than the file", with(kBmp, [](Bytes& b) { put32At(b, 14, 0x7FFFFFFF); })},
        {"bitmap 0 wide", with(kBmp, [](Bytes& b) { put32At(b, 18, 0); })},
        {"bitmap -4 wide", with(kBmp, [](Bytes& b) { put32At(b, 18, static_cast<std::uint32_t>(-4)); })},
        {"bitmap 0 high", with(kBmp, [](Bytes& b) { put32At(b, 22, 0); })},
        {"bitmap of the most negative height", with(kBmp, [](Bytes& b) { put32At(b, 22, 0x80000000); })},
        {"bitmap 16385 wide", fixtures::bitmapFile({.width = 16385, .height = 1, .bitCount = 1})},
        {"bitmap of 40000 x 40000 in 66 bytes", with(kBmp, [](Bytes& b) { put32At(b, 18, 40000); put32At(b, 22, 40000); })},
        {"bitmap of 5001 x 5000", with(kBmp, [](Bytes& b) { put32At(b, 18, 5001); put32At(b, 22, 5000); })},
        {"bitmap of 2 planes", with(kBmp, [](Bytes& b) { put16At(b, 26, 2); })},
        {"bitmap of 7 bits", with(kBmp, [](Bytes& b) { put16At(b, 28, 7); })},
        {"bitmap of JPEG compression", with(kBmp, [](Bytes& b) { put32At(b, 30, 4); })},
        {"run-length of 24 bits", with(kBmp, [](Bytes& b) { put32At(b, 30, 1); })},
        {"run-length from the top", with(fixtures::bitmapFile({.width = 4, .height = 2, .runLength = true}), [](Bytes& b) { put32At(b, 22, static_cast<std::uint32_t>(-2)); })},
        {"run-length of no stated size", with(fixtures::bitmapFile({.width = 4, .height = 2, .runLength = true}), [](Bytes& b) { put32At(b, 34, 0); })},
        {"run-length longer than the file", with(fixtures::bitmapFile({.width = 4, .height = 2, .runLength = true}), [](Bytes& b) { put32At(b, 34, 5000); })},
        {"8 bits with 300 colours", with(fixtures::bitmapFile({.width = 2, .height = 2, .bitCount = 8}), [](Bytes& b) { put32At(b, 46, 300); })},
        {"colour table past the pixel offset", with(fixtures::bitmapFile({.width = 2, .height = 2, .bitCount = 8}), [](Bytes& b) { put32At(b, 10, 60); })},
        {"core header of 16 bits", with(fixtures::bitmapFile({.width = 2, .height = 2, .headerSize = 12}), [](Bytes& b) { put16At(b, 24, 16); })},
        {"embedded colour profile past the end", with(fixtures::bitmapFile({.width = 2, .height = 2, .headerSize = 124}), [](Bytes& b) {
             put32At(b, 70, 0x4D424544); put32At(b, 126, 1000); put32At(b, 130, 4096); })},

        {"JPEG claiming 40000 x 40000", with(kJpeg, [](Bytes& b) { put16BigEndianAt(b, 76, 40000); put16BigEndianAt(b, 78, 40000); })},
        {"JPEG claiming 20000 x 20000", with(kJpeg, [](Bytes& b) { put16BigEndianAt(b, 76, 20000); put16BigEndianAt(b, 78, 20000); })},
        {"JPEG of height 0", with(kJpeg, [](Bytes& b) { put16BigEndianAt(b, 76, 0); })},
        {"JPEG of 0 components", with(kJpeg, [](Bytes& b) { b[80] = 0; })},
        {"JPEG of 16-bit baseline samples", with(kJpeg, [](Bytes& b) { b[75] = 16; })},
        {"JPEG sampled 0 x 1", with(kJpeg, [](Bytes& b) { b[82] = 0x01; })},
        {"JPEG frame header of the wrong length", with(kJpeg, [](Bytes& b) { put16BigEndianAt(b, 73, 14); })},
        {"JPEG segment past the end", with(kJpeg, [](Bytes& b) { put16BigEndianAt(b, 4, 0xFFF0); })},
        {"JPEG segment of 1 byte", with(kJpeg, [](Bytes& b) { put16BigEndianAt(b, 4, 1); })},
        {"JPEG cut before its scan", cut(kJpeg, 120)},
        {"JPEG cut after its start", cut(kJpeg, 2)},
        {"JPEG with no marker after its start", with(kJpeg, [](Bytes& b) { b[2] = 0x12; })},
        {"JPEG scan before its frame", with(kJpeg, [](Bytes& b) { b[72] = 0xFE; })},
        {"JPEG of two frames", with(kJpeg, [](Bytes& b) {
             const Bytes frame(b.begin() + 71, b.begin() + 84);
             b.insert(b.begin() + 84, frame.begin(), frame.end()); })},

        {"GIF cut inside its image", cut(kGif, kGif.size() - 4)},
        {"GIF cut inside its colour table", cut(kGif, 20)},
        {"GIF of a 0 x 0 screen", with(kGif, [](Bytes& b) { put16At(b, 6, 0); put16At(b, 8, 0); })},
        {"GIF screen of 40000 x 40000", with(kGif, [](Bytes& b) { put16At(b, 6, 40000); put16At(b, 8, 40000); })},
        {"GIF image of 20000 x 20000", with(kGif, [](Bytes& b) { put16At(b, 38, 20000); put16At(b, 40, 20000); })},
        {"GIF image of 0 x 3", with(kGif, [](Bytes& b) { put16At(b, 38, 0); })},
        {"GIF code size 0", with(kGif, [](Bytes& b) { b[43] = 0; })},
        {"GIF code size 12", with(kGif, [](Bytes& b) { b[43] = 12; })},
        {"GIF trailer before its image", with(kGif, [](Bytes& b) { b[25] = 0x3B; })},
        {"GIF block of no kind", with(kGif, [](Bytes& b) { b[33] = 0x99; })},

        {"PNG cut inside its header", cut(kPng, 20)},
        {"PNG 0 wide", with(kPng, [](Bytes& b) { b[16] = b[17] = b[18] = b[19] = 0; })},
        {"PNG 16385 high", with(kPng, [](Bytes& b) { b[20] = 0; b[21] = 0; b[22] = 0x40; b[23] = 0x01; })},
        {"PNG 4 billion wide", with(kPng, [](Bytes& b) { b[16] = b[17] = b[18] = b[19] = 0xFF; })},
        {"PNG RGB of 4 bits", with(kPng, [](Bytes& b) { b[24] = 4; })},
        {"PNG colour type 5", with(kPng, [](Bytes& b) { b[25] = 5; })},
        {"PNG interlace 2", with(kPng, [](Bytes& b) { b[28] = 2; })},
        {"PNG whose first chunk is not its header", with(kPng, [](Bytes& b) { b[12] = 'X'; })},

        {"TIFF directory past the end", with(kTiff, [](Bytes& b) { put32At(b, 4, 100000); })},
        {"TIFF directory inside its header", with(kTiff, [](Bytes& b) { put32At(b, 4, 2); })},
        {"TIFF of 5000 directory entries", with(kTiff, [](Bytes& b) { put16At(b, 8, 5000); })},
        {"TIFF without a width", with(kTiff, [](Bytes& b) { put16At(b, 10, 999); })},
        {"TIFF 20000 wide", with(kTiff, [](Bytes& b) { put32At(b, 18, 20000); })},
        {"TIFF width as text", with(kTiff, [](Bytes& b) { put16At(b, 12, 2); })},

        {"icon of no images", with(kIcon, [](Bytes& b) { put16At(b, 4, 0); })},
        {"icon directory past the end", with(kIcon, [](Bytes& b) { put16At(b, 4, 500); })},
        {"icon image past the end", with(kIcon, [](Bytes& b) { put32At(b, 18, 100000); })},
        {"icon image longer than the file", with(kIcon, [](Bytes& b) { put32At(b, 14, static_cast<std::uint32_t>(b.size())); })},
        {"icon image wrapping 32 bits", with(kIcon, [](Bytes& b) { put32At(b, 14, 0xFFFFFFF0); put32At(b, 18, 0x20); })},
        {"icon image inside the directory", with(kIcon, [](Bytes& b) { put32At(b, 18, 4); })},
        {"icon image of an odd height", with(kIcon, [](Bytes& b) { put32At(b, 30, 5); })},
        {"icon image taller than its pixels", with(kIcon, [](Bytes& b) { put32At(b, 30, 200); })},
        {"icon image cut", cut(kIcon, kIcon.size() - 1)},
        {"icon of a damaged PNG", with(fixtures::pngIconPicture(8, 8), [](Bytes& b) { b[22 + 25] = 9; })},
        {"icon image of compressed pixels", with(kIcon, [](Bytes& b) { put32At(b, 22 + 16, 3); })},

        {"metafile with a wrong checksum", with(kWmf, [](Bytes& b) { b[20] ^= 1; })},
        {"metafile of no units per inch", with(kWmf, [](Bytes& b) { put16At(b, 14, 0); sealPlaceable(b); })},
        {"metafile frame turned inside out", with(kWmf, [](Bytes& b) { put16At(b, 10, static_cast<std::uint16_t>(-200)); sealPlaceable(b); })},
        {"metafile of 32767 inches", with(kWmf, [](Bytes& b) { put16At(b, 10, 32767); put16At(b, 12, 32767); put16At(b, 14, 1); sealPlaceable(b); })},
        {"metafile longer than the file", with(kWmf, [](Bytes& b) { put32At(b, 28, 100000); })},
        {"metafile record of 0 words", with(kWmf, [](Bytes& b) { put32At(b, 40, 0); })},
        {"metafile record past its end", with(kWmf, [](Bytes& b) { put32At(b, 40, 1000); })},
        {"metafile without its end record", cut(kWmf, kWmf.size() - 6)},
        {"metafile header of type 3", with(kWmf, [](Bytes& b) { put16At(b, 22, 3); })},

        {"enhanced metafile longer than the file", with(kEmf, [](Bytes& b) { put32At(b, 48, 100000); })},
        {"enhanced metafile header of 8 bytes", with(kEmf, [](Bytes& b) { put32At(b, 4, 8); })},
        {"enhanced metafile of version 0", with(kEmf, [](Bytes& b) { put32At(b, 44, 0); })},
        {"enhanced metafile of no handles", with(kEmf, [](Bytes& b) { put16At(b, 56, 0); })},
        {"enhanced metafile frame turned inside out", with(kEmf, [](Bytes& b) { put32At(b, 32, static_cast<std::uint32_t>(-5)); })},
        {"enhanced metafile of 10 metres", with(kEmf, [](Bytes& b) { put32At(b, 32, 1000000); put32At(b, 36, 1000000); })},
        {"enhanced metafile on a device of 0 mm", with(kEmf, [](Bytes& b) { put32At(b, 80, 0); })},
        {"enhanced metafile description outside its header", with(kEmf, [](Bytes& b) { put32At(b, 60, 40); put32At(b, 64, 100); })},
        {"enhanced metafile record of 6 bytes", with(kEmf, [](Bytes& b) { put32At(b, 112, 6); })},
        {"enhanced metafile record past its end", with(kEmf, [](Bytes& b) { put32At(b, 112, 4000); })},
        {"enhanced metafile without its end record", with(kEmf, [](Bytes& b) { put32At(b, 168, 70); })},
        {"enhanced metafile with a second header", with(kEmf, [](Bytes& b) { put32At(b, 132, 1); })},
    };
}

TEST(PictureHeaders, DamagedAndOversizedPicturesAreError481) {
    for (const DamagedCase& c : damagedPictures()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { checkPictureHeader(c.bytes); }), err::InvalidPicture);
    }
}

TEST(PictureHeaders, EachLoaderTakesItsOwnFormats) {
    // The system's loader reads no PNG and no TIFF, whatever the bytes hold.
    for (const Bytes& b : {kPng, kTiff}) EXPECT_EQ(errorOf([&] { checkStandardLoaderPicture(b); }), err::InvalidPicture);
    // The same samples pass the general check above, so a refusal here could come only from the
    // list of formats the standard loader takes.
    for (const Bytes& b : {kBmp, kJpeg, kGif, kIcon, kWmf, kEmf})
        EXPECT_EQ(errorOf([&] { checkStandardLoaderPicture(b); }), 0);
    // The outside decoder gets known formats once they hold, and judges
    // unknown ones itself.
    EXPECT_EQ(checkDecoderPicture(kPng)->width, 6);
    // The decoder check has three results: a header for a known format that holds, nullopt for
    // bytes of no known format, and 481 for a known format that is damaged. A caller has to treat
    // nullopt as a picture to hand on, not as a failure.
    EXPECT_EQ(checkDecoderPicture(fixtures::bytesOf("8BPS, a format the control does not know")), std::nullopt);
    // 12 bytes keep the 8-byte PNG signature and the length of the first chunk. The format is
    // therefore still recognised, and the cut counts as damage rather than as an unknown format.
    EXPECT_EQ(errorOf([&] { checkDecoderPicture(cut(kPng, 12)); }), err::InvalidPicture);
}

TEST(PictureHeaders, EveryCutOfEveryFormatIsCheckedWithoutReadingPastIt) {
    // Any prefix either holds or is 481; under the sanitizers a read past
    // the bytes given would end the run.
    for (const Bytes& whole : {kBmp, kJpeg, kGif, kPng, kTiff, kIcon, kWmf, kEmf}) {
        // Starts with no bytes at all and stops one short of the whole file, which the first test
        // covers.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            // A new vector for each length, not one that is resized: shrinking keeps the old
            // capacity, and a read past the end would then land in memory the vector still owns,
            // where a sanitizer may miss it.
            const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            const int error = errorOf([&] { checkPictureHeader(prefix); });
            // Success is allowed because a cut near the end can leave everything the check looks
            // at in place. What must not appear is another error number, such as one from a failed
            // index or allocation. The length is printed to show which cut failed.
            EXPECT_TRUE(error == 0 || error == err::InvalidPicture) << length;
        }
    }
}

// The head of a picture at hand, the whole on request, counted.
class HeadOf final : public PictureBytes {
public:
    HeadOf(const Bytes& whole, std::size_t headLength) : whole_(whole), headLength_(headLength) {}
    std::int64_t size() override { return static_cast<std::int64_t>(whole_.size()); }
    std::span<const std::uint8_t> head() override { return std::span(whole_).first(headLength_); }
    std::span<const std::uint8_t> whole() override {
        ++wholeAsked;
        return whole_;
    }
    int wholeAsked = 0;

private:
    const Bytes& whole_;
    std::size_t headLength_;
};

// What a check says: its format and size, nothing, or its error and detail.
struct Verdict {
    int error = 0;
    std::string detail;
    std::optional<std::tuple<PictureFormat, std::int64_t, std::int64_t>> header;
    bool operator==(const Verdict&) const = default;
    friend void PrintTo(const Verdict& v, std::ostream* out) {
        if (v.header)
            *out << "format " << static_cast<int>(std::get<0>(*v.header)) << ", " << std::get<1>(*v.header) << " x "
                 << std::get<2>(*v.header);
        else
            *out << "error " << v.error << " (" << v.detail << ")";
    }
};

Verdict verdictOf(const std::function<std::optional<PictureHeader>()>& check) {
    try {
        const auto h = check();
        if (!h) return {};
        return {0, "", std::tuple(h->format, h->width, h->height)};
    } catch (const RuntimeError& e) {
        return {e.number(), e.detail(), std::nullopt};
    }
}

TEST(PictureHeaders, AHeadGivesTheVerdictOfTheWholePicture) {
    // Every picture of the tables above, and each again with bytes behind
    // it, as the rest of a picture that a head leaves out.
    std::vector<std::pair<std::string, Bytes>> pictures;
    for (const ValidCase& c : validPictures()) pictures.emplace_back(c.what, c.bytes);
    for (const DamagedCase& c : damagedPictures()) pictures.emplace_back(c.what, c.bytes);
    pictures.emplace_back("unknown format", fixtures::bytesOf("8BPS, a format the control does not know"));
    for (std::size_t i = 0, n = pictures.size(); i < n; ++i) {
        Bytes tailed = pictures[i].second;
        tailed.insert(tailed.end(), 3000, static_cast<std::uint8_t>(i % 2 ? 0 : 0xFF));
        pictures.emplace_back(pictures[i].first + ", with a tail", std::move(tailed));
    }
    const auto standard = [](auto&& bytes) { return std::optional(checkStandardLoaderPicture(bytes)); };
    const auto decoder = [](auto&& bytes) { return checkDecoderPicture(bytes); };
    int acceptedFromHeads = 0;
    for (const auto& [what, whole] : pictures) {
        SCOPED_TRACE(what);
        // Every head up to 256 bytes, then longer ones, up to the whole.
        std::vector<std::size_t> lengths;
        for (std::size_t length = 0; length <= whole.size(); length = length < 256 ? length + 1 : length * 3 / 2)
            lengths.push_back(length);
        lengths.push_back(whole.size());
        for (const std::size_t length : lengths) {
            SCOPED_TRACE(length);
            const std::span<const std::uint8_t> headBytes = std::span(whole).first(length);
            for (const bool forDecoder : {false, true}) {
                HeadOf picture(whole, length);
                const std::span<const std::uint8_t> wholeBytes(whole);
                const Verdict expected =
                    verdictOf([&] { return forDecoder ? decoder(wholeBytes) : standard(wholeBytes); });
                EXPECT_EQ(verdictOf([&] { return forDecoder ? decoder(picture) : standard(picture); }), expected);
                // The whole is read at most once, and not at all where a head
                // beyond every signature is enough.
                const bool headDoes = length < whole.size() && length >= 64 &&
                                      verdictOf([&] { return forDecoder ? decoder(headBytes) : standard(headBytes); }).error == 0;
                if (headDoes)
                    EXPECT_EQ(picture.wholeAsked, 0);
                else
                    EXPECT_LE(picture.wholeAsked, 1);
                acceptedFromHeads += headDoes;
            }
        }
    }
    EXPECT_GT(acceptedFromHeads, 1000) << "the cases have heads that are enough";
}

}  // namespace
}  // namespace tavrix
