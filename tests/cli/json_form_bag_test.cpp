// The JSON form file: typed values in their order, pictures as PNG images.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "control/tavrix.h"
#include "base/rgba_picture.h"
#include "cli/base64.h"
#include "cli/json_form_bag.h"
#include "cli/linux_host.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace tavrix::cli {
namespace {

// One opaque red pixel and one blue pixel with alpha 128, four bytes each in RGBA order. The
// half-transparent pixel makes a lost or altered alpha show when the pixels are compared.
PictureRef twoByOne() {
    return std::make_shared<const RgbaPicture>(PictureKind::Bitmap, 2, 1,
                                           std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128});
}

using test::errorOf;

const LinuxPngCodec kPng;

// All eight values go under the single key K, so the bag has to hand them out in the order they
// were written: the first read gives the text, the second the -5. A bag that kept one value per
// key would fail at once.
TEST(JsonFormBag, ValuesComeBackWithTheirTypesInOrder) {
    JsonFormBag bag(kPng);
    const Variant values[] = {Text(u"caf\u00e9.mp3"), Integer{-5},         Long{44100},
                              VariantBool{VTrue},     VariantBool{5},      ObjectRef::nothing(),
                              ObjectRef::of(makeEmptyPicture()),          ObjectRef::of(twoByOne())};
    for (const Variant& v : values) bag.writeProperty(u"K", v, Variant{});
    JsonFormBag loaded = JsonFormBag::fromJson(bag.toJson(), kPng);
    for (const Variant& v : values) {
        const Variant got = loaded.readProperty(u"K", Text(u"default"));
        // The type is compared first, so a Long that came back as an Integer fails here even if
        // the number is right. Stopping here also keeps std::get below from throwing on another
        // type.
        ASSERT_EQ(got.index(), v.index()) << bag.toJson();
        if (const auto* o = std::get_if<ObjectRef>(&v)) {
            const auto& back = std::get<ObjectRef>(got);
            ASSERT_EQ(back.kind, o->kind);
            // A reference to nothing holds no picture, so its kind is all there is to compare.
            // Loaded pictures are new objects, which is why their pixels are compared and not
            // their pointers.
            if (o->picture) {
                EXPECT_EQ(back.picture->kind(), o->picture->kind());
                EXPECT_EQ(back.picture->widthPixels(), o->picture->widthPixels());
                EXPECT_EQ(back.picture->rgbaPixels(), o->picture->rgbaPixels());
            }
        } else {
            EXPECT_TRUE(static_cast<const VariantBase&>(got) == static_cast<const VariantBase&>(v));
        }
    }
    // Past the saved values, the default.
    EXPECT_EQ(std::get<Text>(loaded.readProperty(u"K", Text(u"default"))), u"default");
    EXPECT_EQ(std::get<Text>(loaded.readProperty(u"k", Text(u"other case"))), u"other case");
}

// A value equal to its default is not written, and Long 0 counts as equal to Integer 0. The first
// Picture equals its default too, but once a second Picture follows it must appear, in front of
// the other: reads of a repeated key go by order, so a gap would hand the second value to the
// first read.
TEST(JsonFormBag, DefaultsAreLeftOutUnlessTheKeyRepeats) {
    JsonFormBag bag(kPng);
    bag.writeProperty(u"Artist", Text(), Text());
    bag.writeProperty(u"Frequency", Long{0}, Integer{0});
    bag.writeProperty(u"Track", Integer{3}, Integer{0});
    bag.writeProperty(u"Picture", ObjectRef::nothing(), ObjectRef::nothing());
    bag.writeProperty(u"Picture", ObjectRef::of(twoByOne()), ObjectRef::nothing());
    const auto doc = nlohmann::json::parse(bag.toJson());
    std::vector<std::string> keys;
    for (const auto& p : doc["Properties"]) keys.push_back(p["Key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"Track", "Picture", "Picture"}));
    EXPECT_EQ(doc["Properties"][1]["Type"], "nothing");
    EXPECT_EQ(doc["Properties"][2]["Type"], "picture");
    // Three bytes make four Base64 letters, so the leading 89 50 4E of a PNG gives iVBO.
    EXPECT_EQ(doc["Properties"][2]["Value"]["Png"].get<std::string>().substr(0, 4), "iVBO");  // PNG signature
}

TEST(JsonFormBag, FilesThatAreNoFormFilesAreRefused) {
    // Whatever is wrong, the caller must see the same error number: broken syntax, a wrong root or
    // header, missing fields, an unknown type. 70000 does not fit int16, which ends at 32767.
    // "!!!!" is no Base64, while "AAAA" decodes well to three zero bytes that are no PNG.
    const char* bad[] = {
        "not json",
        "[]",
        R"({"Format": "other", "Version": 1, "Properties": []})",
        // Found by fuzzing: a Format that is no string once ended the host.
        R"({"Format": 222222222})",
        R"({"Format": null, "Version": 1, "Properties": []})",
        R"({"Format": "tavrix-form", "Version": 2, "Properties": []})",
        R"({"Format": "tavrix-form", "Version": 1, "Properties": [{"Key": "A"}]})",
        R"({"Format": "tavrix-form", "Version": 1, "Properties": [{"Key": "A", "Type": "int16", "Value": 70000}]})",
        R"({"Format": "tavrix-form", "Version": 1, "Properties": [{"Key": "A", "Type": "float", "Value": 1}]})",
        R"({"Format": "tavrix-form", "Version": 1, "Properties": [{"Key": "A", "Type": "picture", "Value": {"Kind": 1, "Png": "!!!!"}}]})",
        R"({"Format": "tavrix-form", "Version": 1, "Properties": [{"Key": "A", "Type": "picture", "Value": {"Kind": 1, "Png": "AAAA"}}]})",
    };
    for (const char* text : bad) EXPECT_EQ(errorOf([&] { JsonFormBag::fromJson(text, kPng); }), err::InvalidFileFormat) << text;
}

TEST(JsonFormBag, AControlSurvivesAFormFile) {
    test::FakePlatform test;
    test::ScratchDir dir;
    const Text path = fromUtf8(dir.file("form.json"));
    Tavrix control(test.platform);
    control.InitProperties();
    control.put_Artist(u"Queen");
    control.put_Trim(VFalse);
    control.put_PictureID(25);
    JsonFormBag saving(kPng);
    control.WriteProperties(saving);
    saving.save(test.platform.files, path);

    // The second control gets its values through ReadProperties alone, without InitProperties, so
    // what the checks find comes from the file.
    JsonFormBag loading = JsonFormBag::load(test.platform.files, path, kPng);
    Tavrix restored(test.platform);
    restored.ReadProperties(loading);
    EXPECT_EQ(restored.get_Artist(), u"Queen");
    EXPECT_EQ(restored.get_Trim(), VFalse);
    EXPECT_EQ(restored.get_PictureID(), 25);
    // No picture was set before saving, yet the restored control holds an empty picture object and
    // not a null pointer.
    ASSERT_NE(restored.state().StoredPicture, nullptr);
    EXPECT_TRUE(restored.state().StoredPicture->isEmpty());

    EXPECT_EQ(errorOf([&] { JsonFormBag::load(test.platform.files, fromUtf8(dir.file("missing.json")), kPng); }),
              err::FileNotFound);
    // Under a 16-bit key, a text and a too large number fail as a restore does.
    std::ofstream(dir.file("bad.json"))
        << R"({"Format": "tavrix-form", "Version": 1, "Properties": [{"Key": "Layer", "Type": "int32", "Value": 70000}]})";
    // Loading succeeds, because 70000 fits the int32 the file declares. The overflow comes only
    // when ReadProperties puts the number under Layer; declared as int16, it would already be
    // refused on loading, as in the test above.
    JsonFormBag tooLarge = JsonFormBag::load(test.platform.files, fromUtf8(dir.file("bad.json")), kPng);
    EXPECT_EQ(errorOf([&] { restored.ReadProperties(tooLarge); }), err::Overflow);
}

// A PNG does not record the picture kind, so decode has to be told it: the bitmap encoded here
// comes back as an icon with the same pixels.
TEST(FormPngCodec, PixelsSurviveAndBase64IsStrict) {
    const PictureRef picture = twoByOne();
    const auto png = kPng.encode(*picture);
    const PictureRef back = kPng.decode(png, PictureKind::Icon);
    EXPECT_EQ(back->kind(), PictureKind::Icon);
    EXPECT_EQ(back->rgbaPixels(), picture->rgbaPixels());
    EXPECT_EQ(errorOf([] { kPng.encode(RgbaPicture()); }), err::InvalidPicture);

    // Five bytes cover both a full group and padding: 0, 1, 2 give AAEC, and the remaining 250,
    // 251 give +vs with one equals sign.
    const std::vector<std::uint8_t> bytes{0, 1, 2, 250, 251};
    EXPECT_EQ(base64Encode(bytes), "AAEC+vs=");
    EXPECT_EQ(base64Decode("AAEC+vs="), bytes);
    EXPECT_EQ(base64Decode(""), std::vector<std::uint8_t>{});
    // Padding may stand only at the end, and the length must be a multiple of four. Empty text
    // passes and gives no bytes.
    EXPECT_EQ(errorOf([] { base64Decode("AA=A"); }), err::InvalidFileFormat);
    EXPECT_EQ(errorOf([] { base64Decode("AAE"); }), err::InvalidFileFormat);
}

}  // namespace
}  // namespace tavrix::cli
