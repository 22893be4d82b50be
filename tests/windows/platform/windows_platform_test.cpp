// The Windows platform's own pieces: OLE pictures from the system's loader,
// the outside decoder through COM, the system's coercions and code page.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <olectl.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/rgba_picture.h"
#include "base/variant.h"
#include "platform_test_support.h"
#include "scratch_folder.h"
#include "support/number_texts.h"
#include "support/picture_files.h"
#include "windows/ansi_code_page.h"
#include "windows/com_component_registry.h"
#include "windows/ole_picture.h"
#include "windows/ole_picture_loader.h"
#include "windows/system_coercion.h"
#include "windows/wic_picture_decoder.h"
#include "windows/win32_file_access.h"
#include "windows/windows_platform.h"

namespace tavrix::test {
namespace {

using windows_platform::ComComponentRegistry;
using windows_platform::OlePictureLoader;
using windows_platform::olePictureOf;
using windows_platform::Win32FileAccess;
using Bytes = std::vector<std::uint8_t>;

// Channels are widened from bytes to int, since gtest would print a failing std::uint8_t as a
// character and not as a number.
struct Rgba {
    int r, g, b, a;
};

// Pixels lie row after row, four bytes each: at width 7, pixel (3, 2) starts at (2 * 7 + 3) * 4 =
// 68. Nothing here checks the range, so x must be below the width and the buffer must hold row y.
Rgba pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Members are built in the order written and destroyed in reverse: COM is up before the loader
// exists and stays up until it is gone, and the file access outlives the loader built on it.
class OlePictures : public ::testing::Test {
protected:
    ComApartment com;
    Win32FileAccess files;
    OlePictureLoader loader{files};
};

// Pictures of one colour, 7 x 5 pixels, in the formats the loader reads.
TEST_F(OlePictures, BitmapsGifsAndJpegsLoadWithTheirSizesAndPixels) {
    // The tolerance applies to the colour channels only; alpha has to be exactly 255 in all three
    // formats, as none of these pictures is transparent.
    const struct {
        const char* name;
        int tolerance;  // JPEG's loss
    } cases[] = {{"red.bmp", 0}, {"red.gif", 0}, {"red.jpg", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureRef picture = loader.loadPicture(fixturePicture(c.name));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->kind(), PictureKind::Bitmap);
        EXPECT_EQ(picture->widthPixels(), 7);
        EXPECT_EQ(picture->heightPixels(), 5);
        // 7 and 5 pixels at 96 pixels per inch, in 0.01 mm.
        EXPECT_EQ(picture->widthHimetric(), 185);
        // HIMETRIC has 2540 units to the inch: 7 * 2540 / 96 = 185.2 and 5 * 2540 / 96 = 132.3,
        // each rounded to the nearest whole unit.
        EXPECT_EQ(picture->heightHimetric(), 132);

        // This pointer is used without being released here, while asPicture, which QueryInterface
        // hands out with a reference of its own, has to be released below.
        IPictureDisp* ole = olePictureOf(*picture);
        ASSERT_NE(ole, nullptr) << "an OLE picture a host can be handed";
        IPicture* asPicture = nullptr;
        ASSERT_EQ(ole->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&asPicture)), S_OK);
        // Starts at a value that is not PICTYPE_BITMAP, so a get_Type that writes nothing cannot
        // pass.
        SHORT type = -1;
        EXPECT_EQ(asPicture->get_Type(&type), S_OK);
        EXPECT_EQ(type, PICTYPE_BITMAP);
        asPicture->Release();

        const auto rgba = picture->rgbaPixels();
        // Ends the test on a wrong size, because pixelAt below would otherwise read past the end:
        // 7 * 5 * 4 = 140 bytes, and the last pixel starts at 136.
        ASSERT_EQ(rgba.size(), 7u * 5u * 4u);
        // The first pixel, the end of the first row, the centre and the last pixel. Only the first
        // pair names its type; the braced ones after it take that type.
        for (const auto& [x, y] : {std::pair{0, 0}, {6, 0}, {3, 2}, {6, 4}}) {
            const Rgba p = pixelAt(rgba, 7, x, y);
            EXPECT_NEAR(p.r, 255, c.tolerance);
            EXPECT_NEAR(p.g, 0, c.tolerance);
            EXPECT_NEAR(p.b, 0, c.tolerance);
            EXPECT_EQ(p.a, 255);
        }
    }
}

// Icons, cursors and metafiles, built byte by byte by the tests' helpers.
TEST_F(OlePictures, IconsCursorsAndMetafilesLoadAsTheirKinds) {
    ScratchFolder dir;
    const struct {
        const char16_t* name;
        Bytes bytes;
        PictureKind kind;
        int width, height;
        // For the icon and the cursor these follow from the pixels at 96 per inch: 4 * 2540 / 96 =
        // 105.8 gives 106, and 3 * 2540 / 96 = 79.4 gives 79.
        int himetricWidth, himetricHeight;
    } cases[] = {
        {u"i.ico", iconFile(1, 4, 3), PictureKind::Icon, 4, 3, 106, 79},
        {u"c.cur", iconFile(2, 4, 3), PictureKind::Icon, 4, 3, 106, 79},
        // 200 x 100 units at 1440 units per inch: 352.8 x 176.4 HIMETRIC, 13.3 x 6.7 pixels.
        {u"m.wmf", metafile(), PictureKind::Metafile, 13, 7, 353, 176},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.name));
        // The loader takes a path and not bytes, so each built picture is first written out under
        // a name with its own extension.
        writeWhole(dir.file(c.name), c.bytes);
        const PictureRef picture = loader.loadPicture(dir.file(c.name));
        EXPECT_EQ(picture->kind(), c.kind);
        EXPECT_EQ(picture->widthHimetric(), c.himetricWidth);
        EXPECT_EQ(picture->heightHimetric(), c.himetricHeight);
        EXPECT_EQ(picture->widthPixels(), c.width);
        EXPECT_EQ(picture->heightPixels(), c.height);
        const auto rgba = picture->rgbaPixels();
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
        // Integer division keeps the point inside the picture: (2, 1) for the 4 x 3 icon and
        // cursor, (6, 3) for the 13 x 7 metafile.
        const Rgba middle = pixelAt(rgba, c.width, c.width / 2, c.height / 2);
        EXPECT_EQ(middle.r, 255);
        EXPECT_EQ(middle.g, 0);
        EXPECT_EQ(middle.a, 255);
    }
}

// In both rows the left two columns are opaque and the right two transparent. On the right only
// alpha is compared, as the colour under a transparent pixel does not show.
TEST_F(OlePictures, TheTransparentPartOfAGifHasNoAlpha) {
    const PictureRef picture = loader.loadPicture(fixturePicture("half.gif"));
    ASSERT_EQ(picture->widthPixels(), 4);
    const auto rgba = picture->rgbaPixels();
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pixelAt(rgba, 4, 0, y).a, 255);
        EXPECT_EQ(pixelAt(rgba, 4, 1, y).r, 255);
        EXPECT_EQ(pixelAt(rgba, 4, 2, y).a, 0);
        EXPECT_EQ(pixelAt(rgba, 4, 3, y).a, 0);
    }
}

// No path is not an error: the loader answers with a real OLE object that has no size and no
// pixels, so a host can still be handed something.
TEST_F(OlePictures, AnEmptyPathGivesTheEmptyPictureAsAnObjectOfTypeNone) {
    const PictureRef picture = loader.loadPicture(Text());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isEmpty());
    EXPECT_EQ(picture->widthPixels(), 0);
    EXPECT_TRUE(picture->rgbaPixels().empty());
    IPictureDisp* ole = olePictureOf(*picture);
    ASSERT_NE(ole, nullptr);
    IPicture* asPicture = nullptr;
    ASSERT_EQ(ole->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&asPicture)), S_OK);
    // PICTYPE_NONE is 0, so a start at 0 would let the check below pass even if get_Type wrote
    // nothing.
    SHORT type = -1;
    asPicture->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_NONE);
    asPicture->Release();
}

TEST_F(OlePictures, ThePictureNeedsNotItsFileAndBadFilesRaiseTheirErrors) {
    ScratchFolder dir;
    const Text copy = dir.file(u"copy.jpg");
    const Text cut = dir.file(u"cut.jpg");
    const auto jpeg = readWhole(fixturePicture("red.jpg"));
    writeWhole(copy, jpeg);
    // Keeps the first 8 bytes of the JPEG, which makes a file that exists and can be opened but
    // holds no whole picture.
    writeWhole(cut, {jpeg.begin(), jpeg.begin() + 8});
    writeWhole(dir.file(u"text.bmp"), {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});

    const PictureRef picture = loader.loadPicture(copy);
    // Deleting straight after the load fails if the loader still has the file open without delete
    // sharing. The cast is valid because wchar_t has 16 bits on Windows, as char16_t has.
    EXPECT_TRUE(DeleteFileW(reinterpret_cast<const wchar_t*>(copy.c_str()))) << "the file is not held open";
    // Read after the deletion, so the pixels have to come from the picture itself.
    EXPECT_EQ(pixelAt(picture->rgbaPixels(), 7, 3, 2).a, 255);

    EXPECT_EQ(errorOf([&] { loader.loadPicture(cut); }), err::InvalidPicture);
    EXPECT_EQ(errorOf([&] { loader.loadPicture(dir.file(u"text.bmp")); }), err::InvalidPicture);
    // Order matters for this name: it is asked for before the file exists, which gives
    // FileNotFound, and again once it exists with no bytes, which gives InvalidPicture.
    EXPECT_EQ(errorOf([&] { loader.loadPicture(dir.file(u"empty.gif")); }), err::FileNotFound);
    writeWhole(dir.file(u"empty.gif"), {});
    EXPECT_EQ(errorOf([&] { loader.loadPicture(dir.file(u"empty.gif")); }), err::InvalidPicture);
}

TEST_F(OlePictures, AnOlePictureFromElsewhereIsTakenAsItIs) {
    const PictureRef loaded = loader.loadPicture(fixturePicture("red.gif"));
    // Wrapping has to keep the very same OLE object, neither a copy nor a conversion, which is why
    // the pointers are compared below.
    const PictureRef again = windows_platform::pictureFromOle(olePictureOf(*loaded));
    EXPECT_EQ(olePictureOf(*again), olePictureOf(*loaded));
    EXPECT_EQ(again->widthPixels(), 7);
    // Null stays null without an error, unlike an object that is no picture, which raises
    // TypeMismatch below.
    EXPECT_EQ(windows_platform::pictureFromOle(nullptr), nullptr);
    EXPECT_EQ(errorOf([&] {
                  IUnknown* notAPicture = nullptr;
                  // A memory stream serves as a COM object without IPicture. TRUE lets the stream
                  // free its memory on its last release.
                  CreateStreamOnHGlobal(nullptr, TRUE, reinterpret_cast<IStream**>(&notAPicture));
                  // pictureFromOle is expected to throw, so the stream is released by a
                  // destructor, which also runs while the error leaves the lambda.
                  struct Release {
                      IUnknown* p;
                      ~Release() { p->Release(); }
                  } release{notAPicture};
                  windows_platform::pictureFromOle(notAPicture);
              }),
              err::TypeMismatch);
}

TEST_F(OlePictures, APictureOfPixelsBecomesAnOleBitmapOfTheSamePixels) {
    // Red, green, blue, and a half-transparent white that the bitmap keeps opaque.
    const std::vector<std::uint8_t> pixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // Four pixels of four bytes, the upper row first: red and green above, blue and white below.
    const PictureRef drawn = std::make_shared<const RgbaPicture>(PictureKind::Bitmap, 2, 2, pixels);
    const PictureRef ole = windows_platform::asOlePicture(drawn);
    ASSERT_NE(olePictureOf(*ole), nullptr);
    EXPECT_EQ(ole->kind(), PictureKind::Bitmap);
    EXPECT_EQ(ole->widthPixels(), 2);
    // 2 * 2540 / 96 = 52.9, rounded to 53.
    EXPECT_EQ(ole->heightHimetric(), 53);
    std::vector<std::uint8_t> opaque = pixels;
    // Byte 15 is the alpha of the fourth pixel, 3 * 4 + 3. Its colour bytes stay 255: the white is
    // not scaled by its alpha of 128.
    opaque[15] = 255;
    EXPECT_EQ(ole->rgbaPixels(), opaque);

    EXPECT_EQ(windows_platform::asOlePicture(ole), ole) << "an OLE picture stays itself";
    // Empty and null are kept apart: an empty picture becomes an OLE object that is still empty,
    // while null remains null.
    const PictureRef empty = windows_platform::asOlePicture(makeEmptyPicture());
    ASSERT_NE(olePictureOf(*empty), nullptr);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(windows_platform::asOlePicture(nullptr), nullptr);
}

// The outside decoder, created by its program identifier for each picture.
class OutsideDecoder : public ::testing::Test {
protected:
    // COM comes first and so goes last, after the decoder's registration has been taken back and
    // the registry is gone.
    ComApartment com;
    RegisteredDecoder decoder;
    ComComponentRegistry components;

    // Makes a new decoder object for each call and lets go of it on return, so the tests use the
    // picture after its decoder has been released. An object that cannot load pictures raises
    // NoSuchMember.
    PictureRef decode(Text path) {
        auto object = components.createObject(u"PaintX.PictureDecoder.1");
        auto* pictures = dynamic_cast<PictureDecoderObject*>(object.get());
        if (!pictures) raise(err::NoSuchMember);
        return pictures->LoadPicture(path);
    }
};

TEST_F(OutsideDecoder, DecodesPngAndTiffIntoOlePictures) {
    const struct {
        const char* name;
        int width, height;
        Rgba colour;
    } cases[] = {{"green.png", 5, 7, {0, 255, 0, 255}}, {"blue.tif", 3, 2, {0, 0, 255, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureRef picture = decode(fixturePicture(c.name));
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(olePictureOf(*picture), nullptr);
        EXPECT_EQ(picture->kind(), PictureKind::Bitmap);
        EXPECT_EQ(picture->widthPixels(), c.width);
        EXPECT_EQ(picture->heightPixels(), c.height);
        // The bottom right pixel, the last in the buffer: for the 5 x 7 PNG that is (4, 6), at
        // byte (6 * 5 + 4) * 4 = 136.
        const Rgba p = pixelAt(picture->rgbaPixels(), c.width, c.width - 1, c.height - 1);
        EXPECT_EQ(p.r, c.colour.r);
        EXPECT_EQ(p.g, c.colour.g);
        EXPECT_EQ(p.b, c.colour.b);
        EXPECT_EQ(p.a, c.colour.a);
    }
}

TEST_F(OutsideDecoder, FailuresComeBackAsRuntimeErrors) {
    ScratchFolder dir;
    writeWhole(dir.file(u"bad.png"), {'n', 'o', 't'});
    EXPECT_EQ(errorOf([&] { decode(dir.file(u"bad.png")); }), err::InvalidPicture) << "the object's own number";
    // An unknown identifier fails both here and after unregister(), which shows that the imaging
    // component answers for the decoder's identifier and not for others.
    EXPECT_EQ(errorOf([&] { components.createObject(u"Other.Thing.1"); }), err::CannotCreateObject);
    // Without it, the imaging component stands in for it.
    decoder.unregister();
    const auto standIn = components.createObject(u"PaintX.PictureDecoder.1");
    EXPECT_NE(dynamic_cast<windows_platform::WicPictureDecoder*>(standIn.get()), nullptr);
    EXPECT_EQ(errorOf([&] { components.createObject(u"Other.Thing.1"); }), err::CannotCreateObject);
}

// Builds the automation library's form of a row. Its type tag decides which conversion rule
// applies, so it must match the kind that valueOf gives for the same row. The result holds a plain
// number and owns no memory, so it needs no VariantClear.
VARIANT variantOf(const NumberText& row) {
    VARIANT v;
    VariantInit(&v);
    switch (row.kind) {
        case NumberText::Kind::Double: V_VT(&v) = VT_R8, V_R8(&v) = row.value; break;
        case NumberText::Kind::Integer: V_VT(&v) = VT_I2, V_I2(&v) = static_cast<SHORT>(row.value); break;
        case NumberText::Kind::Long: V_VT(&v) = VT_I4, V_I4(&v) = static_cast<LONG>(row.value); break;
        case NumberText::Kind::Boolean: V_VT(&v) = VT_BOOL, V_BOOL(&v) = static_cast<VARIANT_BOOL>(row.value); break;
    }
    return v;
}

// The core's form of the same row. VariantBool marks the value as a boolean, so that it is not
// converted as an integer.
Variant valueOf(const NumberText& row) {
    switch (row.kind) {
        case NumberText::Kind::Double: return row.value;
        case NumberText::Kind::Integer: return static_cast<Integer>(row.value);
        case NumberText::Kind::Long: return static_cast<Long>(row.value);
        case NumberText::Kind::Boolean: return VariantBool{static_cast<VBool>(row.value)};
    }
    return {};
}

// std::get throws when the coercion gives back anything but a Text, so a wrong result type fails
// the test as well.
Text textOf(const Coercion& coercion, const Variant& value) {
    return std::get<Text>(coercion.changeType(value, CoercedType::String));
}

// The shared table of number texts holds for the system's automation library
// itself, and for the coercion the platform puts in the core's place.
TEST(SystemCoercion, NumbersBecomeTheTextsOfTheAutomationLibrary) {
    for (const NumberText& row : kNumberTexts) {
        SCOPED_TRACE(toUtf8(row.text));
        VARIANT in = variantOf(row);
        VARIANT out;
        VariantInit(&out);
        // The locale is fixed, not taken from the user's default, as the table holds one text for
        // each number. With no flags set, a boolean becomes a number text and not a word.
        ASSERT_EQ(VariantChangeTypeEx(&out, &in, 0x0409, 0, VT_BSTR), S_OK);
        // A BSTR carries its own length, so the text is built from that and not up to a
        // terminator.
        EXPECT_EQ(toUtf8(Text(reinterpret_cast<const char16_t*>(V_BSTR(&out)), SysStringLen(V_BSTR(&out)))),
                  toUtf8(row.text));
        // Frees the string that the conversion allocated; the input holds only a number.
        VariantClear(&out);
        EXPECT_EQ(toUtf8(textOf(windows_platform::systemCoercion(), valueOf(row))), toUtf8(row.text));
        EXPECT_EQ(toUtf8(textOf(coreCoercion(), valueOf(row))), toUtf8(row.text)) << "the core's own, built for Windows";
    }
}

// Once the platform is made, the core's conversions are the system's: texts
// with thousands separators and currency signs, which only the system's
// rules read, convert; failures keep their runtime errors.
TEST(SystemCoercion, ThePlatformPutsTheSystemsRulesInTheCoresPlace) {
    ComApartment com;
    // Making this object is what changes the conversions below, although its name is not used
    // again.
    const windows_platform::WindowsPlatform platform;
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Parentheses mean a negative
    // amount, &H a hexadecimal number (1 * 16 + 15 = 31), and outer spaces are ignored. Empty text
    // is an error and not 0. 99999999999 is a number but exceeds 2147483647, so it fails with a
    // different error from "abc".
    const struct {
        Text in;
        Long expected;
        int error;
    } cases[] = {
        {u"1,000", 1000, 0}, {u"$5", 5, 0},        {u"(5)", -5, 0},
        {u" &H1F ", 31, 0},  {u"2.5", 2, 0},       {u"3.5", 4, 0},
        {u"abc", 0, 13},     {u"", 0, 13},         {u"99999999999", 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.in));
        // Stays 0 when the conversion throws, as the assignment is then never reached; hence the 0
        // expected in the failing rows.
        Long got = 0;
        EXPECT_EQ(errorOf([&] { got = variantToLong(c.in); }), c.error);
        EXPECT_EQ(got, c.expected);
    }
    // One above 32767, the largest 16-bit integer.
    EXPECT_EQ(errorOf([] { variantToInteger(Text(u"32768")); }), err::Overflow);
    // True is written as its number, although the word "False" is accepted when a text is read
    // back as a boolean.
    EXPECT_EQ(variantToText(VariantBool{VTrue}), u"-1");
    EXPECT_EQ(variantToText(Variant{}), u"");
    EXPECT_EQ(variantToBool(Text(u"False")), VFalse);
    EXPECT_EQ(errorOf([] { variantToText(ObjectRef::nothing()); }), err::TypeMismatch);
    // The coercion and the code page are shared by the whole process, so both are reset here, or
    // later tests would run on the system's rules. That "$5", which gave 5 above, now fails shows
    // that the reset took effect.
    useCoercion(nullptr);
    useCodePage(nullptr);
    EXPECT_EQ(errorOf([] { variantToLong(Text(u"$5")); }), err::TypeMismatch) << "the core's own rules again";
}

// Bytes and characters through the system's ANSI code page (1252 in Wine's
// English prefix), one for one, and '?' for a character it has not.
TEST(AnsiCodePage, BytesRoundTripAndForeignCharactersBecomeQuestionMarks) {
    const auto& codePage = windows_platform::ansiCodePage();
    // Ends the test on any other code page, since the bytes expected below hold for 1252 only.
    ASSERT_EQ(codePage.codePageNumber(), 1252u);
    // Counts in an unsigned and not in a byte, which would wrap from 255 to 0 and never end the
    // loop.
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const auto b = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(codePage.byteToChar(b), windows1252().byteToChar(b)) << "the system's table is the core's";
        // Getting the same byte back for all 256 also proves that no two bytes share a character.
        EXPECT_EQ(codePage.charToByte(codePage.byteToChar(b)), b);
    }
    // The euro sign and U+0178 sit in 0x80 to 0x9F, where 1252 departs from Latin-1, so a plain
    // narrowing of the character would miss them. The last case is half of a surrogate pair, which
    // is no character on its own.
    const struct {
        char16_t ch;
        std::uint8_t byte;
    } cases[] = {
        {u'A', 'A'},      {u'\u00e9', 0xE9}, {u'\u20ac', 0x80}, {u'\u0178', 0x9F},
        {u'\u0100', '?'}, {u'\u4e2d', '?'},  {u'\u2260', '?'},  {u'\xd800', '?'},
    };
    for (const auto& c : cases) EXPECT_EQ(codePage.charToByte(c.ch), c.byte) << static_cast<unsigned>(c.ch);

    // The system's own conversion without best-fit agrees where it knows the character.
    for (const char16_t ch : {u'\u00e9', u'\u20ac', u'\u0100', u'\u4e2d'}) {
        char out = 0;
        BOOL usedDefault = FALSE;
        const wchar_t wide = ch;
        // Without WC_NO_BEST_FIT_CHARS the system may choose a lookalike, such as a plain A for
        // U+0100, where the code page object gives '?'.
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, &out, 1, "?", &usedDefault);
        EXPECT_EQ(static_cast<std::uint8_t>(out), codePage.charToByte(ch));
    }

    // From here bytesToText and textToBytes, which take no code page argument, convert through the
    // system's.
    useCodePage(&codePage);
    // 0x81 has no printable character in 1252; it becomes the control character U+0081, so that no
    // byte is lost on the way in.
    const std::uint8_t bytes[] = {'a', 0x80, 0xE9, 0x81};
    EXPECT_EQ(bytesToText(bytes), u"a\u20ac\u00e9\u0081");
    EXPECT_EQ(textToBytes(u"a\u20ac\u0100"), "a\x80?");
    // Takes the process-wide setting back, so that later tests do not depend on this one having
    // run.
    useCodePage(nullptr);
}

}  // namespace
}  // namespace tavrix::test
