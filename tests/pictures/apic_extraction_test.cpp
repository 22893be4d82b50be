#include "picture_read_fixture.h"

#include "pictures/image_types.h"
#include "support/platform_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

using fixtures::bytesOf;

// A CR LF pair, a zero and 0xFF are in here so that a copy made as text, or one that stops at a
// zero, would not compare equal. The length, 9, is also the width the fakes give the loaded
// picture.
const Bytes kPicture{0x89, 'P', 'I', 'C', 0x0D, 0x0A, 0x00, 0x1A, 0xFF};

enum class Expect { Standard, Decoder, Notice };

struct RouteCase {
    const char* mime;
    Expect route;
    // At most three characters of the type: "image/jpeg" gives "jpe". It is empty where the type
    // offers no usable start, as for "-->" or "image/../../x".
    const char* nameStart;  // of the temporary file
};

// By list and by case: a MIME type in any case takes the path of its
// lower-case form, and its temporary file the lower-case prefix.
const RouteCase kRouteCases[] = {
    {"image/jpeg", Expect::Standard, "jpe"}, {"image/png", Expect::Decoder, "png"},
    {"jpg", Expect::Standard, "jpg"},        {"png", Expect::Decoder, "png"},
    {"image/jif", Expect::Standard, "jif"},  {"image/tiff", Expect::Decoder, "tif"},
    {"image/emf", Expect::Standard, "emf"},  {"image/eps", Expect::Decoder, "eps"},
    {"image/JPEG", Expect::Standard, "jpe"}, {"image/Png", Expect::Decoder, "png"},
    {"image/JPG", Expect::Standard, "jpg"},  {"IMAGE/JPEG", Expect::Standard, "jpe"},
    {"Image/Gif", Expect::Standard, "gif"},  {"image/TIFF", Expect::Decoder, "tif"},
    {"PNG", Expect::Decoder, "png"},         {"image/x-ICON", Expect::Notice, "x"},
    {"image/webp", Expect::Notice, "web"},   {"image/WebP", Expect::Notice, "web"},
    {"image/", Expect::Notice, ""},          {"-->", Expect::Notice, ""},
    {"image/../../x", Expect::Notice, ""},
};

// The suite's temporary files, with the name of each one made.
class RecordingTempFiles final : public TempFiles {
public:
    Text createUnique(const Text& prefix) override {
        return made.emplace_back(platformTempFiles().createUnique(prefix));
    }
    void remove(const Text& path) override { platformTempFiles().remove(path); }
    std::vector<Text> made;
};

struct RecordingPlatformHolder {
    RecordingTempFiles temps;
    FakePlatform fake{PlatformParts{.tempFiles = &temps}};
};

class ImageTypeReadTest : protected RecordingPlatformHolder, public PictureReadBase {
protected:
    ImageTypeReadTest() : PictureReadBase(fake.platform) {}
};

TEST_F(ImageTypeReadTest, ImageTypeChoosesTheLoaderAndTheFileHoldsThePictureBytes) {
    for (const auto& c : kRouteCases) {
        SCOPED_TRACE(c.mime);
        fake.reset();
        temps.made.clear();
        ASSERT_EQ(read(tagWithPictures({apicData(c.mime, 3, "Cover", kPicture)})), 0);
        const std::vector<LoadCall>& calls =
            c.route == Expect::Standard ? fake.loader.calls : fake.registry.calls;
        if (c.route == Expect::Notice) {
            EXPECT_TRUE(fake.loader.calls.empty());
            EXPECT_TRUE(fake.registry.calls.empty());
            EXPECT_TRUE(slot(3).picture->isEmpty());
            EXPECT_EQ(slot(3).description, u"");
            // The frame and its type, not the temporary file, which is gone.
            EXPECT_EQ(fake.ui.messages, std::vector<Text>{fromUtf8(std::string("APIC frame at byte 10: image type \"") +
                                                                    c.mime + "\" is not one this control loads")});
            ASSERT_EQ(temps.made.size(), 1u);
            EXPECT_TRUE(inTmpWithNameStart(toUtf8(temps.made[0]), c.nameStart)) << toUtf8(temps.made[0]);
            continue;
        }
        EXPECT_TRUE(fake.ui.messages.empty());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].contents, kPicture);
        EXPECT_TRUE(inTmpWithNameStart(toUtf8(calls[0].path), c.nameStart)) << toUtf8(calls[0].path);
        EXPECT_EQ(slot(3).picture->widthPixels(), static_cast<int>(kPicture.size()));
        EXPECT_EQ(slot(3).description, u"Cover");
    }
}

TEST(ImageTypes, EachListTakesItsTypesInAnyCaseAndNothingElse) {
    for (const char16_t* type : {u"bmp", u"dib", u"gif", u"jpg", u"jpeg", u"jif", u"pcx", u"wmf", u"emf",
                                 u"ico", u"cur", u"BMP", u"Dib", u"JPEG", u"JpG", u"CUR"})
        EXPECT_EQ(routeForImageType(type), PictureRoute::StandardLoader) << toUtf8(type);
    for (const char16_t* type : {u"ai", u"eps", u"pct", u"png", u"ps", u"tga", u"tif", u"tiff", u"icb",
                                 u"vda", u"vst", u"att", u"fax", u"PNG", u"Tiff", u"AI", u"faX"})
        EXPECT_EQ(routeForImageType(type), PictureRoute::Decoder) << toUtf8(type);
    EXPECT_EQ(imageTypeRoutes().size(), 24u);
    // Only ASCII letters have a case: U+0130 and U+212A are no "i" and "k".
    for (const char16_t* type : {u"", u"jpeg ", u"webp", u"\u0130co", u"\u212Aa"})
        EXPECT_EQ(routeForImageType(type), PictureRoute::Notice) << toUtf8(type);
}

struct DescriptionCase {
    const char* name;
    std::uint8_t encoding;
    Bytes description;  // as stored, without the terminator
    Text expected;
};

const DescriptionCase kDescriptionCases[] = {
    {"Latin-1 bytes", 0, {'C', 'a', 'f', 0xE9}, u"Caf\u00e9"},
    {"UTF-16 little-endian", 1, utf16le(u"Cover"), u"Cover"},
    {"UTF-16 big-endian", 1, utf16be(u"Cover"), u"Cover"},
    // 41 00 | 00 01: a zero pair at an odd offset does not end the text.
    {"zero pair at an odd offset", 1, utf16le(u"A\u0100"), u"A\u0100"},
    {"zero high byte at an even offset", 1, utf16be(u"\u0041\u4100"), u"\u0041\u4100"},
    {"empty with byte order mark", 1, utf16le(u""), u""},
    {"empty without byte order mark", 1, {}, u""},
    {"without byte order mark is little-endian", 1, utf16le(u"Hi", false), u"Hi"},
    {"a surrogate pair and a lone surrogate", 1, utf16le(u"\U0001F3B5\xD800"), u"\U0001F3B5\uFFFD"},
    {"UTF-16 without its byte order mark keeps the single zero byte", 2, bytesOf("abc"), u"abc"},
    {"UTF-8 keeps the single zero byte", 3, bytesOf("abc"), u"abc"},
    {"an undefined encoding keeps the single zero byte", 0x80, bytesOf("abc"), u"abc"},
    {"the last encoding byte keeps the single zero byte", 0xFF, bytesOf("abc"), u"abc"},
};

TEST_F(PictureReadTest, DescriptionEndsAsItsEncodingSaysAndThePictureFollows) {
    for (const auto& c : kDescriptionCases) {
        SCOPED_TRACE(c.name);
        fake.reset();
        // Built from a range, because UTF-16 text holds zero bytes that a C string would stop at.
        const std::string description(c.description.begin(), c.description.end());
        ASSERT_EQ(read(tagWithPictures({apicData("image/png", 4, description, kPicture, c.encoding)})), 0);
        ASSERT_EQ(fake.registry.calls.size(), 1u);
        // This checks the end of the description as well: a terminator taken one byte early or
        // late would move the start of the picture.
        EXPECT_EQ(fake.registry.calls[0].contents, kPicture);
        EXPECT_EQ(slot(4).description, c.expected);
    }
}

// A file whose APIC frame has a text frame, audio and an ID3v1 tag behind
// it; the frame header behind the APIC frame holds zero bytes, which a scan
// that ran past the frame would take for a terminator.
Bytes withMoreBehind(const Bytes& apic) {
    return fixtures::TagBuilder().v23().frame("APIC", apic).frame("TIT2", "\0After"s).padding(8).audioFrames(1)
        .id3v1({.song = "v1"}).bytes();
}

struct ErrorCase {
    const char* name;
    Bytes file;
    int error;
    bool readOn;  // the rest of the file was read before the error was raised
};

// The texts of an APIC frame end inside it: a terminator, or the picture
// type, that the frame lacks is error 5, as for every frame whose zero byte
// is missing, and nothing behind the frame is read for it. Such a frame, and
// a picture type without a slot, cost only their frame: Read goes on and
// raises the error at its end. A header longer than 16 bits count and a
// frame past the end of the file still end Read.
TEST_F(PictureReadTest, DamagedFramesAndFilesCutShort) {
    const Bytes longMime = apicData(std::string(32800, 'a'), 3, "", kPicture);
    const Bytes header = apicData("image/png", 3, "Cover", {});
    const ErrorCase cases[] = {
        {"an empty frame", withMoreBehind({}), 5, true},
        {"no zero byte ends the MIME type", withMoreBehind({0, 'i', 'm', 'a', 'g', 'e'}), 5, true},
        {"no picture type behind the MIME type", withMoreBehind({0, 'p', 'n', 'g', 0}), 5, true},
        {"no zero byte ends the description", withMoreBehind({0, 'p', 'n', 'g', 0, 3, 'C', 'o'}), 5, true},
        {"no zero unit ends a UTF-16 description", withMoreBehind({1, 'p', 'n', 'g', 0, 3, 0xFF, 0xFE, 'C', 0, 0}), 5,
         true},
        {"picture type 21 for the decoder", withMoreBehind(apicData("image/png", 21, "", kPicture)), 340, true},
        {"picture type 21 for the loader", withMoreBehind(apicData("image/jpeg", 21, "", kPicture)), 340, true},
        {"a header longer than 32767 bytes", withMoreBehind(longMime), 6, false},
        {"the picture reaches past the end of the file", fixtures::TagBuilder().v23().declaredSize(10 + 60)
             .frameWithSize("APIC", 60, header).bytes(), 62, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.reset();
        EXPECT_EQ(read(c.file), c.error);
        EXPECT_TRUE(tmp_.entries().empty());
        EXPECT_EQ(control.TextFrameNum(), c.readOn ? 1 : 0);
        EXPECT_EQ(control.get_Bitrate(), c.readOn ? 128 : 0);
        EXPECT_EQ(control.get_Song(), c.readOn ? u"v1" : u"");
    }
}

TEST_F(PictureReadTest, PictureType21WithAnUnlistedTypeOnlyGivesTheNotice) {
    EXPECT_EQ(read(tagWithPictures({apicData("image/webp", 21, "", kPicture)})), 0);
    EXPECT_EQ(fake.ui.messages.size(), 1u);
}

TEST_F(PictureReadTest, LoaderErrorLeavesTheNewDescriptionAndTheOldPicture) {
    const Bytes second{1, 2, 3};
    fake.loader.failWith = 481;
    // The first picture goes through the decoder, the second fails in the
    // loader, the third loads: only its own frame is lost.
    EXPECT_EQ(read(tagWithPictures({apicData("image/png", 3, "first", kPicture),
                                    apicData("image/jpeg", 3, "second", second),
                                    apicData("image/png", 4, "third", kPicture)})),
              481);
    EXPECT_EQ(slot(3).picture->widthPixels(), static_cast<int>(kPicture.size()));
    EXPECT_EQ(slot(3).description, u"second");
    EXPECT_EQ(slot(4).description, u"third");
    EXPECT_EQ(slot(4).picture->widthPixels(), static_cast<int>(kPicture.size()));
}

// Two reads of one file tell the same: the detail names the frame and its
// type, not the temporary file, which is gone.
TEST_F(PictureReadTest, ALoaderErrorNamesTheFrameAndItsImageType) {
    fake.loader.failWith = 481;
    const Bytes file =
        tagWithPictures({apicData("image/webp", 4, "", kPicture), apicData("image/JPEG", 3, "", kPicture)});
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::string path = files_.file("song.mp3");
        fixtures::writeFile(path, file);
        control.put_Filename(fromUtf8(path));
        try {
            control.Read();
            ADD_FAILURE() << "Read raised nothing";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 481);
            EXPECT_EQ(e.detail(), "APIC extraction, APIC frame at byte 43: picture slots, slot 3: loading image type "
                                  "\"image/JPEG\" with the platform picture loader");
        }
    }
}

TEST_F(PictureReadTest, TheLaterPictureOfATypeWins) {
    const Bytes second{1, 2, 3};
    ASSERT_EQ(read(tagWithPictures({apicData("image/jpeg", 3, "first", kPicture),
                                    apicData("image/gif", 3, "second", second)})),
              0);
    EXPECT_EQ(slot(3).picture->widthPixels(), 3);
    EXPECT_EQ(slot(3).description, u"second");
}

TEST_F(PictureReadTest, DecoderFailureKeepsTheOldPictureWithTheNewDescription) {
    const Bytes failing{0xEE, 1, 2};
    // The fake fails on pictures that start with this byte. kPicture starts with 0x89, so the
    // first one still loads. Unlike a loader error, a decoder failure lets the read finish with 0.
    fake.registry.failFirstByte = 0xEE;
    ASSERT_EQ(read(tagWithPictures({apicData("image/png", 3, "first", kPicture),
                                    apicData("image/tiff", 3, "second", failing)})),
              0);
    EXPECT_EQ(slot(3).picture->widthPixels(), static_cast<int>(kPicture.size()));
    EXPECT_EQ(slot(3).description, u"second");
}

TEST_F(PictureReadTest, AMissingDecoderLeavesTheDescriptionOnly) {
    for (auto mode : {FakeDecoderRegistry::Mode::Missing, FakeDecoderRegistry::Mode::NotADecoder}) {
        fake.reset();
        fake.registry.mode = mode;
        ASSERT_EQ(read(tagWithPictures({apicData("image/png", 7, "Artist", kPicture)})), 0);
        // One entry means one attempt for the picture, with no second try after the failure.
        EXPECT_EQ(fake.registry.createdProgIds, std::vector<Text>{u"PaintX.PictureDecoder.1"});
        EXPECT_TRUE(slot(7).picture->isEmpty());
        EXPECT_EQ(slot(7).description, u"Artist");
    }
}

TEST_F(PictureReadTest, EventsArePumpedOncePerDecodedPictureWithANewDecoderEachTime) {
    fake.registry.failFirstByte = 0xEE;
    std::vector<int> slotsLoadedAtEachPump;
    fake.ui.onEvents = [&] {
        int loaded = 0;
        // Each slot that holds a picture adds 1, so the sum is the number of slots loaded at that
        // moment.
        for (const auto& s : control.state().Picture1) loaded += !s.picture->isEmpty();
        slotsLoadedAtEachPump.push_back(loaded);
    };
    // The first PNG loads and pumps with 1 slot filled. The second starts with 0xEE and fails, so
    // it does not pump; the JPEG goes through the loader, which does not pump either. The TGA then
    // pumps with slots 1, 3 and 4 filled, which gives 3.
    ASSERT_EQ(read(tagWithPictures({apicData("image/png", 1, "", kPicture),
                                    apicData("image/png", 2, "", {0xEE}),
                                    apicData("image/jpeg", 3, "", kPicture),
                                    apicData("image/tga", 4, "", kPicture)})),
              0);
    EXPECT_EQ(fake.ui.doEventsCalls, 2);
    // Host code that runs then sees the slots loaded so far.
    EXPECT_EQ(slotsLoadedAtEachPump, (std::vector<int>{1, 3}));
    // The failed PNG had a decoder of its own too, so three were made. None may still be alive
    // after the read, whether its picture loaded or not.
    EXPECT_EQ(fake.registry.createdProgIds.size(), 3u);
    EXPECT_EQ(fake.registry.liveDecoders, 0);
}

TEST_F(PictureReadTest, AFrameWithoutPictureBytesHandsOverAnEmptyFile) {
    ASSERT_EQ(read(tagWithPictures({apicData("image/png", 3, "x", {})})), 0);
    // An empty picture is not skipped: the decoder is still called and has to judge the empty
    // file.
    ASSERT_EQ(fake.registry.calls.size(), 1u);
    EXPECT_TRUE(fake.registry.calls[0].contents.empty());
}

}  // namespace
}  // namespace tavrix::test
