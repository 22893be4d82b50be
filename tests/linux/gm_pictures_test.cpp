/*
 * Writes small pictures of many formats into a scratch directory and loads them through two
 * GraphicsMagick readers, checking the kind, size and pixels that come back or the number of the
 * error raised. Nearly every load goes through one helper that builds a fresh reader per call, so
 * a test relies on no reader state left by another. A table drives the format test: a row names
 * the reader that must take the file, and the other reader must then either agree on the pixels or
 * refuse with 481. The later tests use the same helper on unreadable input, the size limits,
 * parallel loads and exported PNG files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "base/runtime_error.h"
#include "base/rgba_picture.h"
#include "linux/gm_picture_decoder.h"
#include "linux/gm_picture_loader.h"
#include "linux/png_export.h"
#include "support/picture_files.h"

namespace tavrix::test {
namespace {

using linux_platform::GmPictureDecoder;
using linux_platform::GmPictureLoader;

enum class Reader { StandardLoader, Decoder };

// The reader is a temporary that is gone once the call returns, so the picture handed back has to
// stand without it. Errors pass straight through to the caller, which is what lets errorOf see
// their numbers.
PictureRef load(Reader reader, const std::string& path) {
    Text p = fromUtf8(path);
    if (reader == Reader::StandardLoader) return GmPictureLoader().loadPicture(p);
    return GmPictureDecoder().LoadPicture(p);
}

using tavrix::test::errorOf;

// Relies on there being just two readers; a third enumerator would be mapped to StandardLoader.
Reader other(Reader r) { return r == Reader::StandardLoader ? Reader::Decoder : Reader::StandardLoader; }

// The picture is made by a function, not stored as bytes, so building the table at program start
// generates no files; the work happens when the test calls make.
struct FormatCase {
    const char* name;
    std::function<Bytes()> make;
    Reader reader;
    PictureKind kind;
    int width, height;
    // The other reader reads it too: the decoder reads the bitmaps, GIF,
    // JPEG and icons that covers under its types often are.
    bool bothRead = false;
};

// Rows that leave out the last value get bothRead = false, so the other reader must refuse them.
// The wmf size is rounded up: 200 * 96 / 1440 = 13.33 gives 14, and 100 * 96 / 1440 = 6.67 gives
// 7.
const FormatCase kFormats[] = {
    {"bmp", [] { return gmPicture("bmp", 7, 5); }, Reader::StandardLoader, PictureKind::Bitmap, 7, 5, true},
    {"gif", [] { return gmPicture("gif", 7, 5); }, Reader::StandardLoader, PictureKind::Bitmap, 7, 5, true},
    {"jpeg", [] { return gmPicture("jpeg", 7, 5); }, Reader::StandardLoader, PictureKind::Bitmap, 7, 5, true},
    {"pcx", [] { return gmPicture("pcx", 7, 5); }, Reader::StandardLoader, PictureKind::Bitmap, 7, 5},
    {"ico", [] { return iconFile(1, 4, 3); }, Reader::StandardLoader, PictureKind::Icon, 4, 3, true},
    {"cur", [] { return iconFile(2, 4, 3); }, Reader::StandardLoader, PictureKind::Icon, 4, 3},
    // 200 x 100 units at 1440 per inch, drawn at 96 pixels per inch.
    {"wmf", [] { return metafile(); }, Reader::StandardLoader, PictureKind::Metafile, 14, 7},
    {"png", [] { return gmPicture("png", 7, 5); }, Reader::Decoder, PictureKind::Bitmap, 7, 5},
    {"tiff", [] { return gmPicture("tiff", 7, 5); }, Reader::Decoder, PictureKind::Bitmap, 7, 5},
    {"tga", [] { return gmPicture("tga", 7, 5); }, Reader::Decoder, PictureKind::Bitmap, 7, 5},
    {"icb", [] { return gmPicture("icb", 7, 5); }, Reader::Decoder, PictureKind::Bitmap, 7, 5},
    {"vda", [] { return gmPicture("vda", 7, 5); }, Reader::Decoder, PictureKind::Bitmap, 7, 5},
    {"vst", [] { return gmPicture("vst", 7, 5); }, Reader::Decoder, PictureKind::Bitmap, 7, 5},
    {"pict", [] { return gmPicture("pict", 7, 5); }, Reader::Decoder, PictureKind::Bitmap, 7, 5},
    // Raw Group 3 keeps no width: it is read at the full page width.
    {"fax", [] { return gmPicture("fax", 7, 5); }, Reader::Decoder, PictureKind::Bitmap, 2592, 5},
};

TEST(GmPictures, EachReaderReadsItsFormatsAndRefusesTheOthers) {
    ScratchDir dir;
    for (const auto& c : kFormats) {
        SCOPED_TRACE(c.name);
        // The file is called just "bmp" or "png", with no extension in front of which a dot would
        // stand.
        const std::string path = dir.file(c.name);
        fixtures::writeFile(path, c.make());
        const PictureRef picture = load(c.reader, path);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->kind(), c.kind);
        EXPECT_EQ(picture->widthPixels(), c.width);
        EXPECT_EQ(picture->heightPixels(), c.height);
        // Four bytes per pixel without row padding: 7 x 5 gives 140 bytes. The cast comes first so
        // that the whole product is computed as size_t.
        EXPECT_EQ(picture->rgbaPixels().size(), static_cast<std::size_t>(c.width) * c.height * 4);
        if (c.bothRead) {
            const PictureRef decoded = load(other(c.reader), path);
            // The decoder reports a bitmap even for the icon row, so the kind is compared with
            // Bitmap and not with c.kind; the pixels must still be identical.
            EXPECT_EQ(decoded->kind(), PictureKind::Bitmap);
            EXPECT_EQ(decoded->rgbaPixels(), picture->rgbaPixels());
        } else {
            EXPECT_EQ(errorOf([&] { load(other(c.reader), path); }), 481);
        }
    }
}

TEST(GmPictures, PixelsAreRgbaRowsFromTheTop) {
    ScratchDir dir;
    const std::string path = dir.file("p.png");
    // Appending stacks red above blue, giving a picture 1 wide and 2 high. Rows delivered from the
    // bottom would put blue's 0, 0, 255, 255 first.
    ASSERT_TRUE(runCommand("gm convert -size 1x1 xc:red xc:blue -append -type TrueColor 'png:" + path + "'"));
    const PictureRef picture = load(Reader::Decoder, path);
    EXPECT_EQ(picture->rgbaPixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    // 2540 hundredths of a millimetre per inch / 96 = 26.46, which comes out as 26.
    EXPECT_EQ(picture->widthHimetric(), 26);  // one pixel at 96 per inch
}

TEST(GmPictures, WhatNeitherReaderReadsIsError481) {
    ScratchDir dir;
    // Only the header record of an enhanced metafile: type 1, its own size of 88, and the " EMF"
    // signature at offset 40.
    Bytes emf(88, 0);
    emf[0] = 1;
    emf[4] = 88;
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    // The PNG is cut inside its first chunk: 8 bytes of signature, 8 of chunk header and 13 of
    // data make 29, so 30 bytes leave one byte of the checksum.
    const std::pair<const char*, Bytes> cases[] = {
        {"enhanced metafile", emf},
        {"text", fixtures::bytesOf("just some text\n")},
        {"empty file", {}},
        {"damaged png", [] { Bytes b = gmPicture("png", 7, 5); b.resize(30); return b; }()},
        {"junk before a jpeg", [] { Bytes b{0xFF, 0xFE, 'C', 0}; Bytes j = gmPicture("jpeg", 7, 5); b.insert(b.end(), j.begin(), j.end()); return b; }()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.file("x");
        fixtures::writeFile(path, bytes);
        EXPECT_EQ(errorOf([&] { load(Reader::StandardLoader, path); }), 481);
        EXPECT_EQ(errorOf([&] { load(Reader::Decoder, path); }), 481);
    }
}

TEST(GmPictures, PostScriptIsNeverRendered) {
    // Where Ghostscript is installed, GraphicsMagick left to itself renders these.
    ScratchDir dir;
    const char* program = "0 0 moveto 20 20 lineto stroke showpage\n";
    // The first three rows carry the same complete drawing program, so a renderer would have
    // something to draw; the pdf row is its header line alone.
    const std::pair<const char*, std::string> cases[] = {
        {"ps", std::string("%!PS-Adobe-3.0\n") + program},
        {"eps", std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 20\n") + program},
        {"ai", std::string("%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n") + program},
        {"pdf", "%PDF-1.1\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        fixtures::writeFile(path, fixtures::bytesOf(text));
        EXPECT_EQ(errorOf([&] { load(Reader::Decoder, path); }), 481);
        EXPECT_EQ(errorOf([&] { load(Reader::StandardLoader, path); }), 481);
    }
}

TEST(GmPictures, EmptyPathIsTheEmptyPictureAndAMissingFileIsError53) {
    const PictureRef empty = GmPictureLoader().loadPicture(Text());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->rgbaPixels().empty());
    // A missing file must stay distinct from an unreadable one: 53 here, 481 for bytes that
    // neither reader understands.
    EXPECT_EQ(errorOf([] { load(Reader::StandardLoader, "/nonexistent/picture.jpg"); }), 53);
    EXPECT_EQ(errorOf([] { load(Reader::Decoder, "/nonexistent/picture.png"); }), 53);
}

// A 1-bit bitmap that decodes fine unless the pixel limit stops it.
Bytes monochromeBitmap(std::uint32_t width, std::uint32_t height) {
    // Bitmap rows are padded to 32 bits: 5200 pixels need 650 bytes and take 652, while 4000
    // pixels fill exactly 500.
    const std::uint32_t rowBytes = (width + 31) / 32 * 4;
    // File header, info header and two palette entries of four bytes put the pixels at offset 62.
    const std::uint32_t offset = 14 + 40 + 8;
    Bytes b;
    // Shifts out the low byte first, so the file is little-endian whatever the host's byte order.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    b.push_back('B'), b.push_back('M');
    // The puts follow the field order of the two headers, so none can be moved. The file header
    // ends here, and the next line starts the info header with its own size, 40.
    put(offset + rowBytes * height, 4), put(0, 4), put(offset, 4);
    put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(1, 2);
    put(0, 4), put(rowBytes * height, 4), put(2835, 4), put(2835, 4), put(2, 4), put(0, 4);
    // Palette entry 0 is black and entry 1 white; the zero bytes appended below therefore make an
    // all-black picture.
    put(0, 4), put(0x00FFFFFF, 4);
    b.resize(b.size() + static_cast<std::size_t>(rowBytes) * height, 0);
    return b;
}

TEST(GmPictures, PicturesOverTheDecodingLimitsAreUnreadable) {
    ScratchDir dir;
    struct LimitCase {
        const char* name;
        std::string command;  // writes the picture to $out
        Reader reader;
        int error;
    };
    // An error of 0 means that the load must succeed. The first two rows sit on either side of the
    // width limit.
    const LimitCase cases[] = {
        {"16384 wide is allowed", "gm convert -size 16384x1 xc:white png:$out", Reader::Decoder, 0},
        {"16385 wide", "gm convert -size 16385x1 xc:white png:$out", Reader::Decoder, 481},
        {"16385 high", "gm convert -size 1x16385 xc:white png:$out", Reader::Decoder, 481},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file("limit.png");
        std::string command = c.command;
        // Works on a copy because the table is const. Each command must contain $out: without it
        // find returns npos and replace throws.
        command.replace(command.find("$out"), 4, "'" + out + "'");
        ASSERT_TRUE(runCommand(command));
        EXPECT_EQ(errorOf([&] { load(c.reader, out); }), c.error);
    }
    // 5200 x 5200 is more pixels than one picture may have.
    const std::string big = dir.file("big.bmp");
    // 27,040,000 pixels with both sides far below 16384, so the count is what is tested. The 4000
    // x 4000 file has 16,000,000 and comes from the same builder; its loading shows that the
    // format itself is readable.
    fixtures::writeFile(big, monochromeBitmap(5200, 5200));
    EXPECT_EQ(errorOf([&] { load(Reader::StandardLoader, big); }), 481);
    fixtures::writeFile(big, monochromeBitmap(4000, 4000));
    EXPECT_EQ(load(Reader::StandardLoader, big)->widthPixels(), 4000);
}

TEST(GmPictures, StartUpIsSafeFromManyThreadsAtOnce) {
    ScratchDir dir;
    const std::string path = dir.file("p.png");
    fixtures::writeFile(path, gmPicture("png", 3, 2));
    std::vector<std::thread> threads;
    // Sized before the threads start and never grown, so each thread can write its own element
    // without a lock. The initial 0 cannot pass for the expected width of 3.
    std::vector<int> widths(8, 0);
    for (std::size_t i = 0; i < widths.size(); ++i)
        threads.emplace_back([&, i] { widths[i] = load(Reader::Decoder, path)->widthPixels(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(widths, std::vector<int>(8, 3));
}

TEST(PngExport, APictureSavedAsPngComesBackPixelForPixel) {
    ScratchDir dir;
    // The alpha values 255, 128 and 0 are there on purpose: the fully transparent blue pixel must
    // keep its colour, so the export may neither drop nor premultiply alpha.
    const std::vector<std::uint8_t> pixels{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
    const RgbaPicture picture(PictureKind::Icon, 2, 2, pixels);
    const std::string path = dir.file("out.png");
    linux_platform::savePictureAsPng(picture, fromUtf8(path));
    const PictureRef back = load(Reader::Decoder, path);
    EXPECT_EQ(back->widthPixels(), 2);
    EXPECT_EQ(back->heightPixels(), 2);
    EXPECT_EQ(back->rgbaPixels(), pixels);

    // An empty picture is refused with 5 even though the path can be written; a good picture bound
    // for a missing directory gives 53.
    EXPECT_EQ(errorOf([&] { linux_platform::savePictureAsPng(RgbaPicture(), fromUtf8(path)); }), 5);
    EXPECT_EQ(errorOf([&] { linux_platform::savePictureAsPng(picture, u"/nonexistent/dir/out.png"); }), 53);
}

}  // namespace
}  // namespace tavrix::test
