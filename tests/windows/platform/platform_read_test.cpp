// The control over the whole Windows platform: attached pictures through the
// system's temporary files, its OLE loader, the outside decoder and the
// imaging component that stands in for it; tag text through the ANSI code
// page.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "control/tavrix.h"
#include "fixtures/picture_builder.h"
#include "fixtures/tag_builder.h"
#include "platform_test_support.h"
#include "scratch_folder.h"
#include "window_watch.h"
#include "windows/ole_picture.h"
#include "windows/windows_platform.h"

namespace tavrix::test {
namespace {

using fixtures::apicData;
using fixtures::Bytes;
using namespace std::string_literals;


Bytes fixtureBytes(const char* name) { return readWhole(fixturePicture(name)); }

// A control on the Windows platform whose temporary files go to a folder of
// the test's own, which must be empty again after each Read, and which opens
// no window while it reads.
class WindowsPlatformRead : public ::testing::Test {
protected:
    WindowsPlatformRead() {
        // GetTempPathW looks at TMP first and returns a path ending in a backslash, so the
        // backslash is added here for the comparison below to hold.
        const std::wstring folder = temp.path().wstring() + L"\\";
        SetEnvironmentVariableW(L"TMP", folder.c_str());
        wchar_t systemFolder[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, systemFolder);
        EXPECT_EQ(_wcsicmp(systemFolder, folder.c_str()), 0) << "the system's temporary folder is the test's";
        control.InitProperties();
    }
    ~WindowsPlatformRead() override {
        // A null value removes TMP from the process's environment, so no later test inherits this
        // folder.
        SetEnvironmentVariableW(L"TMP", nullptr);
        useCoercion(nullptr);
        useCodePage(nullptr);
    }

    int read(const Bytes& file) {
        const Text path = files.file(u"song.mp3");
        writeWhole(path, file);
        control.put_Filename(path);
        const WindowWatch windowsMade;
        const int error = errorOf([&] { control.Read(); });
        EXPECT_EQ(windowsMade.created(), std::vector<std::wstring>{}) << "a window opened during Read";
        return error;
    }
    std::size_t leftInTemp() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(temp.path()), {}));
    }
    const PictureSlot& slot(int index) const { return control.state().Picture1.at(static_cast<std::size_t>(index)); }

    static Bytes tagWithPictures(std::initializer_list<Bytes> apicFrames) {
        fixtures::TagBuilder tag;
        tag.v23();
        for (const Bytes& data : apicFrames) tag.frame("APIC", data);
        return tag.padding(32).audioFrames(2).bytes();
    }

    // The order matters: members are destroyed in reverse, so the control and its pictures go
    // before the platform, and the COM apartment goes last. The control also needs the platform
    // built before it.
    ComApartment com;
    ScratchFolder files;
    ScratchFolder temp;
    windows_platform::WindowsPlatform windows;
    Tavrix control{windows.platform()};
};

TEST_F(WindowsPlatformRead, PicturesReachTheirSlotsThroughTheLoaderAndTheDecoder) {
    const RegisteredDecoder decoder;
    // The number after each MIME type is the picture type, which is also the slot where the
    // picture is expected. The byte E9 in the second description must come out as U+00E9.
    ASSERT_EQ(read(tagWithPictures({apicData("image/jpeg", 3, "Front", fixtureBytes("red.jpg")),
                                    apicData("image/png", 4, "Back \xe9", fixtureBytes("green.png")),
                                    apicData("image/gif", 5, "", fixtureBytes("half.gif"))})),
              0);
    const struct {
        int slot;
        int width, height;
        Text description;
    } expected[] = {{3, 7, 5, u"Front"}, {4, 5, 7, u"Back \u00e9"}, {5, 4, 2, u""}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.slot);
        ASSERT_NE(slot(e.slot).picture, nullptr);
        EXPECT_NE(windows_platform::olePictureOf(*slot(e.slot).picture), nullptr);
        EXPECT_EQ(slot(e.slot).picture->kind(), PictureKind::Bitmap);
        EXPECT_EQ(slot(e.slot).picture->widthPixels(), e.width);
        EXPECT_EQ(slot(e.slot).picture->heightPixels(), e.height);
        EXPECT_EQ(slot(e.slot).description, e.description);
    }
    // No frame has type 0, yet its slot holds an empty picture and not null.
    EXPECT_TRUE(slot(0).picture->isEmpty());
    EXPECT_NE(windows_platform::olePictureOf(*slot(0).picture), nullptr) << "the empty picture is an OLE object too";
    EXPECT_EQ(leftInTemp(), 0u);
}

// What GraphicsMagick read from a cover when the tests were built: its
// width and height, and its pixels as RGBA rows from the top.
struct GmReading {
    int width = 0, height = 0;
    Bytes rgba;
};

GmReading gmReading(std::string_view cover) {
    const std::string name = "covers/" + std::string(cover);
    GmReading reading;
    std::ifstream(std::filesystem::path(reinterpret_cast<const wchar_t*>(fixturePicture((name + ".size").c_str()).c_str())))
        >> reading.width >> reading.height;
    reading.rgba = fixtureBytes((name + ".rgba").c_str());
    return reading;
}

// Without an outside decoder, the imaging component reads the covers that
// taggers write: every layout of PNG, and TIFF, into OLE bitmaps with the
// sizes and pixels, transparency included, that GraphicsMagick reads from
// the same files on Linux.
TEST_F(WindowsPlatformRead, CoversLoadWithTheSizesAndPixelsOfGraphicsMagick) {
    for (const fixtures::CoverPicture& cover : fixtures::coverPictures()) {
        SCOPED_TRACE(cover.name);
        ASSERT_EQ(fixtureBytes(("covers/" + std::string(cover.name)).c_str()), cover.bytes) << "the file gm read";
        ASSERT_EQ(read(tagWithPictures({apicData(cover.mimeType, 3, "Front", cover.bytes)})), 0);
        const GmReading gm = gmReading(cover.name);
        const PictureRef& picture = slot(3).picture;
        EXPECT_NE(windows_platform::olePictureOf(*picture), nullptr);
        EXPECT_EQ(picture->kind(), PictureKind::Bitmap);
        EXPECT_EQ(picture->widthPixels(), gm.width);
        EXPECT_EQ(picture->heightPixels(), gm.height);
        EXPECT_EQ(picture->rgbaPixels(), gm.rgba);
        EXPECT_EQ(slot(3).description, u"Front");
    }
    EXPECT_EQ(leftInTemp(), 0u);
}

// By case and by list, on the system's loaders: a MIME type in capitals
// takes its lower-case form's loader; a type of neither list reaches no
// loader and, as every Read here, opens no window.
TEST_F(WindowsPlatformRead, ImageTypesInAnyCaseTakeTheirLoaders) {
    const struct {
        const char* mime;
        const char* picture;
        int width;  // 0 for an empty slot
    } cases[] = {
        {"image/JPEG", "red.jpg", 7}, {"IMAGE/Jpg", "red.jpg", 7}, {"image/Gif", "red.gif", 7},
        {"image/PNG", "green.png", 5}, {"image/Png", "green.png", 5}, {"image/TIFF", "blue.tif", 3},
        {"image/webp", "green.png", 0}, {"image/WEBP", "green.png", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mime);
        ASSERT_EQ(read(tagWithPictures({apicData(c.mime, 3, "d", fixtureBytes(c.picture))})), 0);
        EXPECT_EQ(slot(3).picture->widthPixels(), c.width);
        EXPECT_EQ(slot(3).description, c.width ? u"d" : u"");
    }
    EXPECT_EQ(leftInTemp(), 0u);
}

// A registered decoder is asked first: it reads Targa, which the imaging
// component is never handed.
TEST_F(WindowsPlatformRead, ARegisteredDecoderIsAskedBeforeTheImagingComponent) {
    const Bytes targa = tagWithPictures({apicData("image/tga", 4, "Back", fixtureBytes("red.tga"))});
    ASSERT_EQ(read(targa), 0);
    EXPECT_TRUE(slot(4).picture->isEmpty());
    EXPECT_EQ(slot(4).description, u"Back");
    const RegisteredDecoder decoder;
    ASSERT_EQ(read(targa), 0);
    EXPECT_EQ(slot(4).picture->widthPixels(), 3);
    EXPECT_EQ(slot(4).description, u"Back");
    EXPECT_EQ(leftInTemp(), 0u);
}

TEST_F(WindowsPlatformRead, APictureTheLoaderCannotReadEndsRead) {
    Bytes damaged = fixtureBytes("red.jpg");
    // Eight bytes are too few for a whole JPEG, so the load fails. The description is expected all
    // the same.
    damaged.resize(8);
    EXPECT_EQ(read(tagWithPictures({apicData("image/jpeg", 3, "Front", damaged)})), err::InvalidPicture);
    EXPECT_EQ(slot(3).description, u"Front");
    EXPECT_TRUE(slot(3).picture->isEmpty());
    EXPECT_EQ(leftInTemp(), 0u) << "no picture data is left behind on disk, also after an error";
}

// Tag text comes in and goes out through the system's code page: a byte
// stands for its character, a character the code page lacks is saved as '?'.
TEST_F(WindowsPlatformRead, TagTextGoesThroughTheAnsiCodePage) {
    // The expected text assumes code page 1252, where the byte E9 is U+00E9 and 80 is the euro
    // sign.
    ASSERT_EQ(read(fixtures::TagBuilder().audioFrames(2).id3v1({.song = "Caf\xe9 \x80", .artist = "A"}).bytes()), 0);
    EXPECT_EQ(control.get_Song(), u"Caf\u00e9 \u20ac");
    // Windows' best-fit conversion would turn U+0100 into a plain A; the '?' expected below rules
    // that out.
    control.put_Artist(u"\u0100rvo \u4e2d");
    control.Save();
    const auto bytes = readWhole(control.get_Filename());
    ASSERT_GE(bytes.size(), 128u);
    // The ID3v1 tag is the file's last 128 bytes, and its artist starts at 33, after the 3-byte
    // marker and the 30-byte title. Seven bytes cover the six characters and the zero that follows
    // them.
    const std::string artist(bytes.end() - 128 + 33, bytes.end() - 128 + 33 + 7);
    EXPECT_EQ(artist, "?rvo ?\0"s);
}

}  // namespace
}  // namespace tavrix::test
