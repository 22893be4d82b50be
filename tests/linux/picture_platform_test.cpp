/*
 * Runs the Linux platform's picture handling from component creation to filled slots. The read
 * tests build an MP3 with APIC frames, let the control read it and compare the numbered slots with
 * the expected kind, size and description. A frame's picture type selects the slot and its MIME
 * type the loader; an unlisted type leaves the slot empty, while a damaged picture ends the Read
 * with 481. Expected values for real covers come from running GraphicsMagick on the same bytes,
 * and one song is tagged by mutagen, so the checks do not rest on the project's own builders
 * alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/runtime_error.h"
#include "fixtures/picture_builder.h"
#include "control/tavrix.h"
#include "linux/component_registry.h"
#include "linux/console_ui.h"
#include "linux/linux_platform.h"
#include "pictures/picture_read_fixture.h"
#include "support/picture_files.h"

namespace tavrix::test {
namespace {

using linux_platform::LinuxComponentRegistry;
using linux_platform::LinuxPlatform;

const Text kDecoderId = u"PaintX.PictureDecoder.1";

using tavrix::test::errorOf;

TEST(ComponentRegistry, TheDefaultPlatformCreatesAFreshDecoderEachTime) {
    LinuxPlatform platform;
    // Both objects are held until the end of the test, so different addresses really mean two
    // objects and not one address used again.
    auto first = platform.platform().components.createObject(kDecoderId);
    auto second = platform.platform().components.createObject(kDecoderId);
    EXPECT_NE(dynamic_cast<PictureDecoderObject*>(first.get()), nullptr);
    EXPECT_NE(first.get(), second.get());
    // Class names match by exact case: the lower-case form fails with 429 just as an unknown name
    // does.
    EXPECT_EQ(errorOf([&] { platform.platform().components.createObject(u"paintx.picturedecoder.1"); }), 429);
    EXPECT_EQ(errorOf([&] { platform.platform().components.createObject(u"Other.Thing.1"); }), 429);
}

TEST(ComponentRegistry, AHostCanDoWithoutTheDecoder) {
    // A registry made on its own knows no decoder; it is the platform that registers one.
    // Unregistering it there must bring back the same 429.
    LinuxComponentRegistry empty;
    EXPECT_EQ(errorOf([&] { empty.createObject(kDecoderId); }), 429);
    LinuxPlatform platform;
    platform.components().unregisterClass(kDecoderId);
    EXPECT_EQ(errorOf([&] { platform.platform().components.createObject(kDecoderId); }), 429);
}

TEST(ConsoleUI, ANoticeIsPrintedOnStandardErrorAndRecorded) {
    linux_platform::ConsoleUI ui;
    ::testing::internal::CaptureStderr();
    ui.notice(u"a notice");
    // Called while standard error is still captured, so anything it printed would break the
    // comparison below. The recorded message lacks the newline that the printed one has.
    ui.doEvents();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "a notice\n");
    EXPECT_EQ(ui.messages, std::vector<Text>{u"a notice"});
}


// Holds the platform in a base class because bases are constructed before members. Listed first in
// the fixture, it exists when PictureReadBase receives the platform and is destroyed after it; as
// a plain member of the fixture it would be built too late.
struct LinuxPlatformHolder {
    LinuxPlatform platform;
};

class LinuxPictureReadTest : protected LinuxPlatformHolder, public PictureReadBase {
protected:
    LinuxPictureReadTest() : PictureReadBase(platform.platform()) {}
};

// Copies by iterator range, so the zero bytes of UTF-16 text survive, where a C string would end
// at the first one.
std::string asText(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST_F(LinuxPictureReadTest, EveryKindOfPictureLandsWhereItShould) {
    // The sizes all differ, so a picture that landed in the wrong slot would show up by its width
    // and height.
    const Bytes jpeg = gmPicture("jpeg", 6, 4), png = gmPicture("png", 5, 7), tga = gmPicture("tga", 3, 2);
    const Bytes eps = fixtures::bytesOf("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 9 9\nshowpage\n");
    ASSERT_EQ(read(tagWithPictures({apicData("image/jpeg", 3, "Front", jpeg),
                            apicData("image/png", 4, asText(utf16le(u"Back \u00e9")), png, 1),
                            apicData("image/tga", 5, "Leaflet", tga),
                            apicData("image/eps", 6, "Media", eps),
                            apicData("image/webp", 7, "Lead artist", png),
                            apicData("image/wmf", 8, "Artist", metafile())})),
              0);
    struct Expected {
        int slot;
        PictureKind kind;
        int width, height;
        Text description;
    };
    // Slots 6 and 7 are both empty but differ: the EPS frame keeps its description, the webp frame
    // does not. The webp frame holds a readable PNG, which shows that the MIME type decides and
    // not the content.
    const Expected expected[] = {
        {3, PictureKind::Bitmap, 6, 4, u"Front"},    {4, PictureKind::Bitmap, 5, 7, u"Back \u00e9"},
        {5, PictureKind::Bitmap, 3, 2, u"Leaflet"},  {6, PictureKind::None, 0, 0, u"Media"},
        {7, PictureKind::None, 0, 0, u""},           {8, PictureKind::Metafile, 14, 7, u"Artist"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.slot);
        EXPECT_EQ(slot(e.slot).picture->kind(), e.kind);
        EXPECT_EQ(slot(e.slot).picture->widthPixels(), e.width);
        EXPECT_EQ(slot(e.slot).picture->heightPixels(), e.height);
        EXPECT_EQ(slot(e.slot).description, e.description);
    }
    // Exactly one notice, for webp, so the EPS frame is passed over silently. The assertion also
    // guards the index on the next line.
    ASSERT_EQ(platform.console().messages.size(), 1u);
    const std::string notice = toUtf8(platform.console().messages[0]);
    EXPECT_TRUE(notice.starts_with("APIC frame at byte ")) << notice;
    EXPECT_TRUE(notice.ends_with(": image type \"image/webp\" is not one this control loads")) << notice;
}

// The covers that taggers write give the slots what GraphicsMagick reads
// from the same files, as the Windows platform's tests hold that one to.
TEST_F(LinuxPictureReadTest, CoversLoadWithTheSizesAndPixelsOfGraphicsMagick) {
    for (const fixtures::CoverPicture& cover : fixtures::coverPictures()) {
        SCOPED_TRACE(cover.name);
        const std::string path = files_.file(std::string(cover.name)), pixels = path + ".rgba";
        fixtures::writeFile(path, cover.bytes);
        // Raw RGBA at 8 bits has the layout of rgbaPixels and can be compared byte for byte. It
        // has no header, so the size has to come from a separate identify call.
        ASSERT_TRUE(runCommand("gm convert '" + path + "' -depth 8 'rgba:" + pixels + "'"));
        ASSERT_TRUE(runCommand("gm identify -format '%w %h' '" + path + "' > '" + path + ".size'"));
        int width = 0, height = 0;
        std::ifstream(path + ".size") >> width >> height;
        ASSERT_EQ(read(tagWithPictures({apicData(cover.mimeType, 3, "Front", cover.bytes)})), 0);
        EXPECT_EQ(slot(3).picture->kind(), PictureKind::Bitmap);
        EXPECT_EQ(slot(3).picture->widthPixels(), width);
        EXPECT_EQ(slot(3).picture->heightPixels(), height);
        EXPECT_EQ(slot(3).picture->rgbaPixels(), fixtures::readFile(pixels));
    }
}

// By case and by list: a MIME type in capitals takes its lower-case form's
// loader, a type of neither list reaches none.
TEST_F(LinuxPictureReadTest, ImageTypesInAnyCaseTakeTheirLoaders) {
    const Bytes jpeg = gmPicture("jpeg", 6, 4), png = gmPicture("png", 5, 7), tiff = gmPicture("tiff", 3, 2);
    // The pictures are held by reference to the locals above, which outlive the table. A width of
    // 0 also means that the description must be empty.
    const struct {
        const char* mime;
        const Bytes& picture;
        int width;  // 0 for an empty slot
    } cases[] = {
        {"image/JPEG", jpeg, 6}, {"IMAGE/Jpg", jpeg, 6}, {"image/PNG", png, 5}, {"image/Png", png, 5},
        {"image/TIFF", tiff, 3}, {"image/webp", png, 0}, {"image/WEBP", png, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mime);
        // All rows go through one fixture, so the webp rows come after slot 3 was filled by the
        // TIFF row; their 0 shows that a new Read clears what the last one left.
        ASSERT_EQ(read(tagWithPictures({apicData(c.mime, 3, "d", c.picture)})), 0);
        EXPECT_EQ(slot(3).picture->widthPixels(), c.width);
        EXPECT_EQ(slot(3).description, c.width ? u"d" : u"");
    }
}

TEST_F(LinuxPictureReadTest, APictureTheLoaderCannotReadEndsRead) {
    Bytes damaged = gmPicture("jpeg", 6, 4);
    // Eight bytes keep the JPEG's opening marker but no image data, so the loader is chosen and
    // then fails.
    damaged.resize(8);
    EXPECT_EQ(read(tagWithPictures({apicData("image/jpeg", 3, "Front", damaged)})), 481);
    // The description is present although Read failed, so it is stored before the picture is
    // loaded.
    EXPECT_EQ(slot(3).description, u"Front");
    EXPECT_TRUE(slot(3).picture->isEmpty());
}

// An MP3 file whose APIC frames mutagen wrote: a JPEG front cover and a PNG
// back cover, with UTF-16 descriptions as mutagen writes them for ID3v2.3.
TEST_F(LinuxPictureReadTest, PicturesWrittenByMutagenFillTheirSlots) {
    const std::string song = files_.file("mutagen.mp3");
    const std::string jpeg = files_.file("front.jpg"), png = files_.file("back.png");
    // The song starts out with audio frames only; mutagen adds the tag.
    fixtures::TagBuilder().audioFrames(4).writeTo(song);
    fixtures::writeFile(jpeg, gmPicture("jpeg", 12, 9, "blue"));
    fixtures::writeFile(png, gmPicture("png", 8, 16, "green"));
    // The doubled backslash leaves the escape for Python to decode, which keeps the script plain
    // ASCII. The script takes its arguments as song, jpeg, png, and the command below must pass
    // them in that order.
    const std::string script =
        "import sys\n"
        "from mutagen.id3 import ID3, APIC\n"
        "song, jpeg, png = sys.argv[1:4]\n"
        "tags = ID3()\n"
        "tags.add(APIC(encoding=1, mime='image/jpeg', type=3, desc='Front \\u00e9', data=open(jpeg, 'rb').read()))\n"
        "tags.add(APIC(encoding=1, mime='image/png', type=4, desc='', data=open(png, 'rb').read()))\n"
        "tags.save(song, v2_version=3)\n";
    const std::string scriptPath = files_.file("tag.py");
    fixtures::writeFile(scriptPath, fixtures::bytesOf(script));
    ASSERT_TRUE(runCommand("/usr/bin/python3 '" + scriptPath + "' '" + song + "' '" + jpeg + "' '" + png + "'"));

    // Reads the file in place by its path, since mutagen has already written the tag into it.
    ASSERT_EQ(readPath(song), 0);
    EXPECT_EQ(control.get_HaveTag(), tagID3v2);
    EXPECT_EQ(slot(3).picture->kind(), PictureKind::Bitmap);
    EXPECT_EQ(slot(3).picture->widthPixels(), 12);
    EXPECT_EQ(slot(3).picture->heightPixels(), 9);
    EXPECT_EQ(slot(3).description, u"Front \u00e9");
    EXPECT_EQ(slot(4).picture->widthPixels(), 8);
    EXPECT_EQ(slot(4).picture->heightPixels(), 16);
    EXPECT_EQ(slot(4).description, u"");
}

}  // namespace
}  // namespace tavrix::test
