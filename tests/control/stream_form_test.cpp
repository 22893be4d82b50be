// The control's stream form: the bytes it writes, read back the same; and
// forms from strangers' documents, whose every declared size is checked
// against the bytes there before anything is reserved for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/rgba_picture.h"
#include "control/stream_form.h"
#include "control/tavrix.h"
#include "fixtures/memory_form_source.h"
#include "fixtures/tag_builder.h"
#include "support/error_of.h"
#include "support/fake_platform.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using test::errorOf;

// A form written as the format says, field by field.
class FormBytes {
public:
    // Appends one entry: the key's length in 16-bit units, the units, a type byte and then the
    // data as given. Track with a 16-bit value takes 2 + 10 + 1 + 2 = 15 bytes. The data is not
    // checked against the type, which lets the tests build entries that do not hold together.
    FormBytes& value(std::u16string_view key, std::uint8_t type, const Bytes& data) {
        u16(body_, static_cast<std::uint32_t>(key.size()));
        for (char16_t c : key) u16(body_, c);
        body_.push_back(type);
        body_.insert(body_.end(), data.begin(), data.end());
        ++count_;
        return *this;
    }
    // Adds bytes to the body without counting a value, for stray bytes and hand-made entries.
    FormBytes& raw(const Bytes& data) {
        body_.insert(body_.end(), data.begin(), data.end());
        return *this;
    }
    // Replaces the running count. Call it after value(), which would otherwise raise the number
    // given here.
    FormBytes& count(std::uint32_t n) {
        count_ = n;
        return *this;
    }
    FormBytes& declaredBody(std::uint32_t n) {
        declared_ = n;
        return *this;
    }
    // Puts a 12-byte header before the body: four bytes of magic, then the version and the number
    // of values in two bytes each, then the body's length in four. The tests that patch single
    // header bytes rely on these offsets.
    Bytes bytes() const {
        Bytes out = fixtures::bytesOf("TVX3");
        u16(out, 1);
        u16(out, count_);
        u32(out, declared_ ? *declared_ : static_cast<std::uint32_t>(body_.size()));
        out.insert(out.end(), body_.begin(), body_.end());
        return out;
    }
    // Writes the low byte first and drops whatever lies above 16 bits.
    static void u16(Bytes& b, std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void u32(Bytes& b, std::uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    }
    static Bytes le16(std::uint32_t v) {
        Bytes b;
        u16(b, v);
        return b;
    }
    static Bytes le32(std::uint32_t v) {
        Bytes b;
        u32(b, v);
        return b;
    }
    // The length counts 16-bit units and not bytes, so a text of n units takes 4 + 2n bytes.
    static Bytes text(std::u16string_view t) {
        Bytes b = le32(static_cast<std::uint32_t>(t.size()));
        for (char16_t c : t) u16(b, c);
        return b;
    }
    // No pixel length is written: a reader has to work it out as width * height * 4. The sizes are
    // signed and the pixels optional, so a test can declare a picture that its bytes do not bear
    // out.
    static Bytes picture(std::int16_t kind, std::int32_t width, std::int32_t height, const Bytes& rgba = {}) {
        Bytes b = le16(static_cast<std::uint16_t>(kind));
        u32(b, static_cast<std::uint32_t>(width));
        u32(b, static_cast<std::uint32_t>(height));
        b.insert(b.end(), rgba.begin(), rgba.end());
        return b;
    }

private:
    Bytes body_;
    std::uint32_t count_ = 0;
    // Empty means that the header states the body's real size.
    std::optional<std::uint32_t> declared_;
};

// The position of each name is its type byte in the form, from 0 for Empty to 7 for Picture, so
// the order must stay as it is. 8 is the first value without a type.
enum Type : std::uint8_t { Empty, Int16, Int32, Double, Boolean, String, NoObject, Picture };

Bytes doubleBytes(double d) {
    Bytes b(8);
    std::memcpy(b.data(), &d, 8);
    return b;
}

TEST(StreamForm, AFormInTheSavedFormatReadsBackValueForValueAndByteForByte) {
    const Bytes rgba{10, 20, 30, 255, 40, 50, 60, 128};
    // Covers every type byte once or more, along with a negative number, text beyond ASCII and an
    // entry whose key is empty.
    const Bytes bytes = FormBytes()
                            .value(u"Artist", String, FormBytes::text(u"Caf\u00e9 \u4e2d"))
                            .value(u"Track", Int16, FormBytes::le16(static_cast<std::uint16_t>(-7)))
                            .value(u"Frequency", Int32, FormBytes::le32(44100))
                            .value(u"Trim", Boolean, FormBytes::le16(0xFFFF))
                            .value(u"Picture", Picture, FormBytes::picture(0, 0, 0))
                            .value(u"Picture", Picture, FormBytes::picture(1, 2, 1, rgba))
                            .value(u"Picture", NoObject, {})
                            .value(u"Ratio", Double, doubleBytes(2.5))
                            .value(u"", Empty, {})
                            .bytes();
    StreamForm form = StreamForm::parse(bytes);
    EXPECT_EQ(std::get<Text>(form.readProperty(u"Artist", {})), u"Caf\u00e9 \u4e2d");
    EXPECT_EQ(std::get<Integer>(form.readProperty(u"Track", {})), -7);
    EXPECT_EQ(std::get<Long>(form.readProperty(u"Frequency", {})), 44100);
    EXPECT_EQ(std::get<VariantBool>(form.readProperty(u"Trim", {})).value, VTrue);
    // Each read of a key takes its next value.
    EXPECT_TRUE(std::get<ObjectRef>(form.readProperty(u"Picture", {})).picture->isEmpty());
    // The second picture has 2 x 1 pixels, which makes the 8 bytes of rgba.
    const PictureRef second = std::get<ObjectRef>(form.readProperty(u"Picture", {})).picture;
    EXPECT_EQ(second->kind(), PictureKind::Bitmap);
    EXPECT_EQ(second->widthPixels(), 2);
    EXPECT_EQ(second->rgbaPixels(), rgba);
    // A stored value of no object is still a value, so it is returned in place of the default. The
    // next read finds the key used up and gets the default.
    EXPECT_EQ(std::get<ObjectRef>(form.readProperty(u"Picture", Text(u"default"))).kind, ObjectRef::Kind::Nothing);
    EXPECT_EQ(std::get<Text>(form.readProperty(u"Picture", Text(u"default"))), u"default");
    EXPECT_EQ(std::get<double>(form.readProperty(u"Ratio", {})), 2.5);
    // Reading uses up no data: after all the reads above, the form still writes every value in its
    // first order.
    EXPECT_EQ(form.serialised(), bytes);
}

TEST(StreamForm, ASavedControlComesBackThroughItsBytes) {
    test::FakePlatform platform;
    Tavrix saved(platform.platform);
    saved.InitProperties();
    saved.put_Filename(u"C:\\music\\song.mp3");
    saved.put_Artist(u"Nadia Vell");
    saved.put_Trim(VFalse);
    StreamForm out;
    saved.WriteProperties(out);
    const Bytes bytes = out.serialised();
    // Guards the index in the next line, since a form without its full header might have no byte
    // 6.
    ASSERT_EQ(bytes.size() > StreamForm::kHeaderSize, true);
    // Byte 6 is the low byte of the count, after four bytes of magic and two of version.
    EXPECT_EQ(bytes[6], 24) << "24 values";

    Tavrix restored(platform.platform);
    StreamForm in = StreamForm::parse(bytes);
    restored.ReadProperties(in);
    EXPECT_EQ(restored.get_Filename(), u"C:\\music\\song.mp3");
    EXPECT_EQ(restored.get_Artist(), u"Nadia Vell");
    EXPECT_EQ(restored.get_Trim(), VFalse);
    EXPECT_TRUE(restored.state().StoredPicture->isEmpty());
}

TEST(StreamForm, APictureBeyondTheLimitsOrWithoutAllItsPixelsIsWrittenEmpty) {
    // The first picture has all its pixels but is one pixel wider than the 16384 allowed. The
    // second is small enough but has 8 of the 36 bytes that 3 x 3 pixels need.
    for (const auto& picture : {std::make_shared<const RgbaPicture>(PictureKind::Bitmap, 16385, 1, Bytes(16385 * 4, 9)),
                                std::make_shared<const RgbaPicture>(PictureKind::Bitmap, 3, 3, Bytes(8, 9))}) {
        StreamForm out;
        // Such a picture does not make the write fail: the row stays in the form, with an empty
        // picture as its value.
        out.writeProperty(u"Picture", ObjectRef::of(picture), ObjectRef::nothing());
        const Bytes expected = FormBytes().value(u"Picture", Picture, FormBytes::picture(0, 0, 0)).bytes();
        EXPECT_EQ(out.serialised(), expected);
    }
}

TEST(StreamForm, AFormThatDoesNotHoldIsRefusedWhole) {
    // Builds a text whose stated length is independent of its bytes: the first four bytes are
    // overwritten with the length, low byte first, and the rest stay as filler. text(4, 6) claims
    // four units, which need 8 bytes, and supplies 6.
    const auto text = [](std::uint32_t declaredUnits, std::size_t present) {
        Bytes b(4 + present, 'a');
        for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(declaredUnits >> (8 * i));
        return FormBytes().value(u"Artist", String, b).bytes();
    };
    // Overwrites four bytes of a copy, so the valid form stays intact for the other cases. Offset
    // 0 is the magic and offset 8 the length of the body.
    const auto withHeader = [](Bytes b, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    const Bytes valid = FormBytes().value(u"Track", Int16, FormBytes::le16(3)).bytes();
    // Several sizes are picked so that 32-bit arithmetic would wrap to something harmless.
    // 0x80000000 units of two bytes come to 2^32, which wraps to 0, as does a body of 0xFFFFFFF4
    // plus the 12-byte header. The 2^34 bytes of 65536 x 65536 pixels wrap to 0 too. -1 x -1
    // multiplies to one pixel, so each side needs its own check. At 16384 x 16384 each side is
    // within its limit and only the product is too large.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"a header cut short", Bytes(valid.begin(), valid.begin() + 11)},
        {"another magic", withHeader(valid, 0, 0x33585654 ^ 0x20)},
        {"version 2", [&] { Bytes b = valid; b[4] = 2; return b; }()},
        {"a body shorter than declared", withHeader(valid, 8, 100)},
        {"a body longer than declared", withHeader(valid, 8, 2)},
        {"a body of 4 GB declared", withHeader(valid, 8, 0xFFFFFFF4)},
        {"a body just over the limit declared", withHeader(valid, 8, static_cast<std::uint32_t>(kMaxSavedFormBytes - 11))},
        {"60000 values in 7 bytes", FormBytes().value(u"Track", Int16, FormBytes::le16(3)).count(60000).bytes()},
        {"fewer values than the body holds", FormBytes().value(u"Track", Int16, FormBytes::le16(3)).raw({0}).bytes()},
        {"a text of 2^31 units in 20 bytes", text(0x80000000u, 20)},
        {"a text of 2^32 - 1 units", text(0xFFFFFFFFu, 6)},
        {"a text one unit longer than its bytes", text(4, 6)},
        {"a key of 65535 units", FormBytes().raw(FormBytes::le16(0xFFFF)).raw({'K', 0, Int16, 1, 0}).count(1).bytes()},
        {"a picture of 32768 x 32768 without pixels", FormBytes().value(u"Picture", Picture, FormBytes::picture(1, 32768, 32768)).bytes()},
        {"a picture of 65536 x 65536, 2^34 bytes", FormBytes().value(u"Picture", Picture, FormBytes::picture(1, 65536, 65536)).bytes()},
        {"a picture of 16384 x 16384, above the pixel limit", FormBytes().value(u"Picture", Picture, FormBytes::picture(1, 16384, 16384)).bytes()},
        {"a picture of -1 x -1", FormBytes().value(u"Picture", Picture, FormBytes::picture(1, -1, -1)).bytes()},
        {"a picture short of one pixel byte", FormBytes().value(u"Picture", Picture, FormBytes::picture(1, 2, 1, Bytes(7, 1))).bytes()},
        {"a picture of kind 9", FormBytes().value(u"Picture", Picture, FormBytes::picture(9, 1, 1, Bytes(4, 1))).bytes()},
        {"a picture of kind -1", FormBytes().value(u"Picture", Picture, FormBytes::picture(-1, 1, 1, Bytes(4, 1))).bytes()},
        {"an empty picture of 3 x 3", FormBytes().value(u"Picture", Picture, FormBytes::picture(0, 3, 3)).bytes()},
        {"a value of type 8", FormBytes().value(u"Track", 8, FormBytes::le16(3)).bytes()},
        {"a value cut short", FormBytes().value(u"Frequency", Int32, FormBytes::le16(3)).bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every kind of damage gives the same error, and it comes from parse itself, before a
        // value can be read.
        EXPECT_EQ(errorOf([&] { StreamForm::parse(c.bytes); }), err::InvalidFileFormat);
    }
}

using MemoryStream = fixtures::MemoryFormSource;

TEST(StreamForm, AStreamGivesUpItsFormAndNothingAfterIt) {
    // 40000 units make a body of 80015 bytes, more than 64 KB, so that one chunk of that size
    // cannot hold it.
    const Bytes form = FormBytes().value(u"Song", String, FormBytes::text(std::u16string(40000, u'x'))).bytes();
    Bytes stream = form;
    stream.insert(stream.end(), {'n', 'e', 'x', 't'});  // what the container keeps after the control
    // Where the source knows its size, that size includes the four bytes after the form, so the
    // reader has to stop by the declared length and not by the end of the stream.
    for (const bool knowsSize : {true, false}) {
        // With 7 bytes at most for each read, even the 12-byte header arrives in pieces, so a
        // short read must not be taken for the end.
        for (const std::size_t mostPerRead : {SIZE_MAX, std::size_t{7}}) {
            SCOPED_TRACE(std::to_string(knowsSize) + " " + std::to_string(mostPerRead));
            MemoryStream source(stream, knowsSize, mostPerRead);
            StreamForm read = readStreamForm(source);
            // The source must stand exactly behind the form, because the container goes on reading
            // its own data from there.
            EXPECT_EQ(source.position, form.size());
            EXPECT_EQ(std::get<Text>(read.readProperty(u"Song", {})).size(), 40000u);
        }
    }
}

TEST(StreamForm, WhatIsReservedFollowsTheBytesThatArriveNotTheHeader) {
    // 255 MB declared, 100 bytes there.
    const Bytes claim = FormBytes().declaredBody(static_cast<std::uint32_t>(kMaxSavedFormBytes - 1024 * 1024))
                            .value(u"Song", String, FormBytes::text(std::u16string(40, u'x'))).bytes();
    // Without a known size, the reader can find the claim false only by running out of bytes, so
    // the size of its requests is what counts here.
    MemoryStream unsized(claim, false);
    EXPECT_EQ(errorOf([&] { readStreamForm(unsized); }), err::InvalidFileFormat);
    EXPECT_LE(unsized.largestRead, 64u * 1024) << "a first chunk, not the declared body";

    // A stream that knows its size refuses the claim before reading the body.
    MemoryStream sized(claim, true);
    EXPECT_EQ(errorOf([&] { readStreamForm(sized); }), err::InvalidFileFormat);
    // Stopping right behind the header shows that no byte of the body was asked for.
    EXPECT_EQ(sized.position, StreamForm::kHeaderSize);

    // Over the limit, or cut inside the header: refused at the header.
    const Bytes tooLarge = FormBytes().declaredBody(static_cast<std::uint32_t>(kMaxSavedFormBytes)).bytes();
    // The source does not know its size, so only the limit can refuse the form this early. The
    // declared body equals the limit, and the header takes the whole form beyond it.
    MemoryStream large(tooLarge, false);
    EXPECT_EQ(errorOf([&] { readStreamForm(large); }), err::InvalidFileFormat);
    EXPECT_EQ(large.position, StreamForm::kHeaderSize);
    // Five bytes end the stream inside the version field.
    const Bytes header(claim.begin(), claim.begin() + 5);
    MemoryStream cut(header, false);
    EXPECT_EQ(errorOf([&] { readStreamForm(cut); }), err::InvalidFileFormat);
}

}  // namespace
}  // namespace tavrix
