// The picture header checks against GraphicsMagick, a peer that reads the
// same formats: pictures it writes in their many flavours pass with the size
// it gives them, and it reads the fixture builder's pictures at the size the
// checks find.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "fixtures/picture_builder.h"
#include "pictures/picture_header.h"
#include "support/error_of.h"
#include "support/picture_files.h"
#include "support/process_runner.h"

namespace tavrix::test {
namespace {

// GraphicsMagick's width and height of the file's first image, "W H";
// metafiles drawn at 96 pixels an inch, as the checks size them.
std::string peerSize(const std::string& path, const std::string& format = "") {
    // The format string ends in a line break, so a file with several images gives a line for each
    // and the first can be taken. A format such as "ICO:" is put straight before the path to tell
    // gm how to read it.
    const ProcessResult r = runProcess({"gm", "identify", "-density", "96", "-format", "%w %h\n", format + path});
    const auto lines = linesOf(r.out);
    // On failure the text starts with "gm: " and can't equal a size, so the comparison fails and
    // shows what gm printed.
    return r.status == 0 && !lines.empty() ? lines.front() : "gm: " + r.err;
}

// Uses the form peerSize returns, so the two can be compared as strings: width 23 and height 11
// give "23 11".
std::string sizeOf(const PictureHeader& h) { return std::to_string(h.width) + " " + std::to_string(h.height); }

TEST(PictureHeaderPeer, PicturesGraphicsMagickWritesPassWithItsSize) {
    // output is the format prefix of the gm command, as in BMP3:path, and decides the flavour
    // because the file name "peer" has no extension. The sides of 23 and 11 differ, so a swapped
    // width and height shows, and an odd width makes bitmap rows need padding.
    const struct {
        const char* what;
        const char* arguments;  // between the source and the output
        const char* output;
    } cases[] = {
        {"core bitmap header", "-type Palette", "BMP2"},
        {"info header", "", "BMP3"},
        {"info header, 8-bit palette", "-colors 16 -type Palette", "BMP3"},
        {"version 5 header", "", "BMP"},
        {"GIF", "-colors 8", "GIF"},
        {"interlaced GIF", "-interlace Line", "GIF"},
        {"baseline JPEG", "-quality 70", "JPEG"},
        {"progressive JPEG", "-interlace Line", "JPEG"},
        {"grey JPEG", "-colorspace Gray", "JPEG"},
        {"PNG", "", "PNG"},
        {"palette PNG", "-colors 4 -type Palette", "PNG8"},
        {"16-bit PNG", "-depth 16", "PNG"},
        {"interlaced PNG", "-interlace Line", "PNG"},
        {"TIFF", "", "TIFF"},
        {"big-endian LZW TIFF", "-endian MSB -compress LZW", "TIFF"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("peer");
        ASSERT_TRUE(runCommand(std::string("gm convert -size 23x11 gradient:red-blue ") + c.arguments + " '" +
                               c.output + ":" + path + "'"));
        const Bytes bytes = fixtures::readFile(path);
        PictureHeader header{};
        // header is filled only when the check raises nothing. Stopping here keeps a refused
        // picture from being compared as "0 0".
        ASSERT_EQ(errorOf([&] { header = checkPictureHeader(bytes); }), 0);
        EXPECT_EQ(sizeOf(header), peerSize(path));
    }
}

TEST(PictureHeaderPeer, GraphicsMagickReadsTheBuildersPicturesAtTheCheckedSize) {
    // The sizes are picked to reach edge cases: 9 pixels at 1 bit spill into a second byte, and a
    // row of 300 is longer than one run-length count, a single byte, can cover. Fields not named
    // keep the builder's defaults.
    const std::pair<const char*, std::function<Bytes()>> cases[] = {
        {"bitmap", [] { return fixtures::bitmapFile({.width = 7, .height = 5}); }},
        {"core bitmap", [] { return fixtures::bitmapFile({.width = 6, .height = 2, .bitCount = 8, .headerSize = 12}); }},
        {"1-bit bitmap", [] { return fixtures::bitmapFile({.width = 9, .height = 3, .bitCount = 1}); }},
        {"4-bit bitmap", [] { return fixtures::bitmapFile({.width = 9, .height = 3, .bitCount = 4}); }},
        {"16-bit bitmap", [] { return fixtures::bitmapFile({.width = 3, .height = 2, .bitCount = 16}); }},
        {"version 5 bitmap", [] { return fixtures::bitmapFile({.width = 3, .height = 4, .bitCount = 32, .headerSize = 124, .topDown = true}); }},
        {"run-length bitmap", [] { return fixtures::bitmapFile({.width = 300, .height = 2, .runLength = true}); }},
        {"JPEG", [] { return fixtures::jpegPicture(17, 9); }},
        {"GIF", [] { return fixtures::gifPicture(5, 3); }},
        {"PNG", [] { return fixtures::pngPicture(6, 4); }},
        {"TIFF", [] { return fixtures::tiffPicture(3, 2); }},
    };
    // Formats without a signature of their own for GraphicsMagick.
    const std::tuple<const char*, std::function<Bytes()>, const char*> named[] = {
        {"icon", [] { return fixtures::iconPicture(1, 4, 3); }, "ICO:"},
        {"metafile", [] { return fixtures::placeableMetafile(200, 100); }, "WMF:"},
    };
    ScratchDir dir;
    // ASSERT_EQ returns only from this lambda, so after a refused picture the remaining ones are
    // still checked, unlike in the test above, where it ends the loop. The trace also lasts until
    // the lambda returns, so each failure names its own picture.
    const auto check = [&](const char* what, const Bytes& bytes, const std::string& format) {
        SCOPED_TRACE(what);
        const std::string path = dir.file("built");
        fixtures::writeFile(path, bytes);
        PictureHeader header{};
        ASSERT_EQ(errorOf([&] { header = checkPictureHeader(bytes); }), 0);
        EXPECT_EQ(sizeOf(header), peerSize(path, format));
    };
    for (const auto& [what, make] : cases) check(what, make(), "");
    // These files need the prefix for gm only; checkPictureHeader gets the bytes alone and must
    // recognise them without a hint.
    for (const auto& [what, make, format] : named) check(what, make(), format);
}

}  // namespace
}  // namespace tavrix::test
