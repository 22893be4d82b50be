// What the control writes into its host's saved form, what it takes back,
// and the size it keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "control/tavrix.h"
#include "base/rgba_picture.h"
#include "fixtures/tag_builder.h"
#include "support/error_of.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;

// Records every write, and serves reads from saved values: the n-th read of
// a key gets the n-th value saved under it.
class RecordingBag final : public PropertyBag {
public:
    // The default is kept beside the value because the tests check the type of each, and the two
    // can differ.
    struct Write {
        std::string key;
        Variant value;
        Variant defaultValue;
    };
    std::vector<Write> writes;
    std::vector<std::pair<std::string, Variant>> saved;
    // Serves as a log for the tests and as the counter by which readProperty picks the next value
    // of a key.
    std::vector<std::string> reads;

    // Counts the earlier reads of the key and skips that many saved values. With two values under
    // Picture, the second read has wanted = 1: the first match lowers it to 0 and the second is
    // returned. A third read runs off the end and gets the default.
    Variant readProperty(const Text& key, const Variant& defaultValue) override {
        // The read has to be logged before the count below, which subtracts one for it. Without
        // the entry, the first read of a key would wrap the unsigned number around.
        reads.push_back(toUtf8(key));
        std::size_t wanted = static_cast<std::size_t>(std::count(reads.begin(), reads.end(), toUtf8(key))) - 1;
        // The key is compared first, so wanted goes down only on entries with the same key.
        for (const auto& [k, v] : saved)
            if (k == toUtf8(key) && wanted-- == 0) return v;
        return defaultValue;
    }
    void writeProperty(const Text& key, const Variant& value, const Variant& defaultValue) override {
        writes.push_back({toUtf8(key), value, defaultValue});
    }
    // What this bag saved, ready to be read by another control.
    RecordingBag reopened() const {
        // Starts with an empty read log, so the new bag serves each key from its first value
        // again. The order of the writes is kept, which is what tells the two Picture values
        // apart. The defaults are dropped, because the reader passes its own.
        RecordingBag bag;
        for (const Write& w : writes) bag.saved.emplace_back(w.key, w.value);
        return bag;
    }
};

const char* typeOf(const Variant& v) {
    if (std::holds_alternative<Text>(v)) return "string";
    if (std::holds_alternative<Integer>(v)) return "16-bit";
    if (std::holds_alternative<Long>(v)) return "32-bit";
    if (std::holds_alternative<VariantBool>(v)) return "boolean";
    // An object variant without an object is told apart from one holding a picture, since the
    // Picture rows are written as an object with nothing as their default.
    if (const auto* o = std::get_if<ObjectRef>(&v)) return o->kind == ObjectRef::Kind::Nothing ? "none" : "object";
    return "?";
}

class Persistence : public ::testing::Test {
protected:
    // Attached here so that every test has a container to receive the control's notices and size
    // changes.
    Persistence() { control.setContainer(&container); }
    test::FakePlatform test;
    test::FakeContainer container;
    test::ScratchDir dir;
    // Declared last because members are built in order and destroyed in reverse: the platform and
    // the container exist before the control and outlast it.
    Tavrix control{test.platform};
};

TEST_F(Persistence, ANewControlSavedAtOnce) {
    control.InitProperties();
    RecordingBag bag;
    control.WriteProperties(bag);
    struct Row {
        const char* key;
        const char* writtenAs;
        const char* defaultAs;
    };
    // The order of the rows is part of the check, as are the two Picture rows. Frequency, Mode,
    // Emphasis and HaveTag are written as 32-bit values against 16-bit defaults, and the
    // comparison in the loop must still find them equal.
    const Row expected[] = {
        {"Filename", "string", "string"},      {"MPEGVersion", "16-bit", "16-bit"}, {"Layer", "16-bit", "16-bit"},
        {"Bitrate", "16-bit", "16-bit"},       {"Frequency", "32-bit", "16-bit"},   {"Mode", "32-bit", "16-bit"},
        {"Copyright", "boolean", "boolean"},   {"Original", "boolean", "boolean"},  {"PrivateBit", "boolean", "boolean"},
        {"Emphasis", "32-bit", "16-bit"},      {"HaveTag", "32-bit", "16-bit"},     {"Artist", "string", "string"},
        {"Song", "string", "string"},          {"Album", "string", "string"},       {"Year", "string", "string"},
        {"Comment", "string", "string"},       {"Genre", "string", "string"},       {"Track", "16-bit", "16-bit"},
        {"Length", "16-bit", "16-bit"},        {"Trim", "boolean", "boolean"},      {"Picture", "object", "none"},
        {"Picture", "object", "none"},         {"PictureDescription", "string", "string"},
        {"PictureID", "16-bit", "16-bit"},
    };
    // The loop below indexes the expected rows by the number of writes, so a different count has
    // to stop the test here.
    ASSERT_EQ(bag.writes.size(), std::size(expected));
    for (std::size_t i = 0; i < bag.writes.size(); ++i) {
        const auto& w = bag.writes[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + " " + w.key);
        EXPECT_EQ(w.key, expected[i].key);
        EXPECT_STREQ(typeOf(w.value), expected[i].writtenAs);
        EXPECT_STREQ(typeOf(w.defaultValue), expected[i].defaultAs);
        // Everything equals its default but the two pictures, which are the
        // empty picture where the default is no object at all.
        EXPECT_EQ(sameValue(w.value, w.defaultValue), w.key != "Picture");
    }
    // Row 19, counted from 0, is Trim, whose default is true, unlike that of the other Booleans.
    EXPECT_EQ(std::get<VariantBool>(bag.writes[19].defaultValue).value, VTrue);
    EXPECT_TRUE(std::get<ObjectRef>(bag.writes[20].value).picture->isEmpty());
    EXPECT_TRUE(std::get<ObjectRef>(bag.writes[21].value).picture->isEmpty());
}

TEST_F(Persistence, ASavedControlComesBackWithoutItsListsAndSlots) {
    const std::string path = dir.file("tagged.mp3");
    fixtures::TagBuilder()
        .v23()
        .frame("TIT2", "\0Title"s)
        .audioFrames(3, 0xFFFB90C4)  // 44100 Hz, mono
        .id3v1({"Song", "Artist", "Album", "2001", "Comment", 5, 17})
        .writeTo(path);
    control.InitProperties();
    control.put_Filename(fromUtf8(path));
    control.Read();
    // Moves the selection off slot 0, so that the restored PictureID cannot pass by being the
    // default.
    control.put_PictureID(4);
    RecordingBag saved;
    control.WriteProperties(saved);

    container.runTime = false;  // restoring applies no access rule
    // Drops the notices from the setup, so the check further down sees only those that restoring
    // causes.
    container.notices.clear();
    Tavrix restored(test.platform);
    // Attached before the restore; otherwise notices sent during it would have no place to show
    // up.
    restored.setContainer(&container);
    RecordingBag reading = saved.reopened();
    restored.ReadProperties(reading);

    EXPECT_EQ(restored.get_Artist(), u"Artist");
    EXPECT_EQ(restored.get_Track(), 5);
    EXPECT_EQ(restored.get_Genre(), control.get_Genre());
    EXPECT_EQ(restored.get_Bitrate(), control.get_Bitrate());
    EXPECT_EQ(restored.get_Frequency(), 44100);
    EXPECT_EQ(restored.get_Mode(), modeMono);
    EXPECT_EQ(restored.get_HaveTag(), tagID3Both);
    EXPECT_EQ(restored.get_Length(), control.get_Length());
    EXPECT_EQ(restored.get_PictureID(), 4);
    EXPECT_EQ(restored.get_Filename(), control.get_Filename());
    EXPECT_TRUE(container.notices.empty());
    // The saved rows hold no frame lists, so the restored control is like a new one, where even
    // asking for a count raises, and not like a cleared one, where the count is 0.
    EXPECT_THROW(restored.TextFrameNum(), RuntimeError);
    EXPECT_TRUE(restored.get_Picture()->isEmpty());
    // One read for each of the 24 rows, with Picture read twice.
    EXPECT_EQ(reading.reads.size(), 24u);
}

TEST_F(Persistence, MissingKeysGiveTheDefaults) {
    RecordingBag empty;
    control.ReadProperties(empty);
    EXPECT_EQ(control.get_Trim(), VTrue);
    EXPECT_EQ(control.get_Filename(), u"");
    EXPECT_EQ(control.get_Frequency(), 0);
    // The default of a Picture row is no object, so nothing is stored. A control set up by
    // InitProperties holds an empty picture instead.
    EXPECT_EQ(control.state().StoredPicture, nullptr);

    RecordingBag noTrim;
    // Track is given as text to show that a restored value is converted to the type of its
    // property: the text 12 becomes the number 12.
    noTrim.saved = {{"Filename", Text(u"x.mp3")}, {"Track", Text(u"12")}};
    control.ReadProperties(noTrim);
    EXPECT_EQ(control.get_Filename(), u"x.mp3");
    EXPECT_EQ(control.get_Track(), 12);
    EXPECT_EQ(control.get_Trim(), VTrue);
}

TEST_F(Persistence, OnlyTheSecondPictureIsKept) {
    const auto first = std::make_shared<const RgbaPicture>(PictureKind::Bitmap, 1, 1, std::vector<std::uint8_t>{1, 1, 1, 255});
    const auto second = std::make_shared<const RgbaPicture>(PictureKind::Bitmap, 1, 1, std::vector<std::uint8_t>{2, 2, 2, 255});
    RecordingBag bag;
    bag.saved = {{"Picture", ObjectRef::of(first)}, {"Picture", ObjectRef::of(second)}};
    control.ReadProperties(bag);
    // Compares the references, so the control must hold the very object that the bag returned and
    // not a copy with equal pixels.
    EXPECT_EQ(control.state().StoredPicture, second);
    for (Integer slot = 0; slot < 21; ++slot) EXPECT_TRUE(control.state().Picture1[static_cast<std::size_t>(slot)].picture->isEmpty());
}

TEST_F(Persistence, AValueThatDoesNotConvertStopsTheRestoreAndChangesNothing) {
    // A picture no platform could draw or copy: 20000 pixels wide, and the
    // decoding limits allow 16384.
    const auto huge = std::make_shared<const RgbaPicture>(PictureKind::Bitmap, 20000, 1, std::vector<std::uint8_t>());
    struct Case {
        const char* key;
        Variant value;
        int error;
        std::size_t reads;
    };
    // The number of reads is the position of the failing row: Bitrate is the fourth row and the
    // first Picture the twenty-first. 70000 fails because a 16-bit Integer ends at 32767.
    const Case cases[] = {
        {"Bitrate", Text(u"fast"), err::TypeMismatch, 4},
        {"Bitrate", Long{70000}, err::Overflow, 4},
        {"Bitrate", ObjectRef::nothing(), err::TypeMismatch, 4},
        {"Picture", ObjectRef::other(), err::TypeMismatch, 21},
        {"Picture", ObjectRef::of(huge), err::InvalidPicture, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Tavrix before(test.platform);
        before.InitProperties();
        before.put_Filename(u"before.mp3");
        RecordingBag bag;
        // Filename and Layer come before both failing rows and convert without trouble, so they
        // would show a restore that assigns as it reads. Frequency follows Bitrate but precedes
        // Picture, so in the Picture cases it has been read and must still not be applied.
        bag.saved = {{"Filename", Text(u"saved.mp3")}, {"Layer", Integer{3}}, {c.key, c.value}, {"Frequency", Long{48000}}};
        EXPECT_EQ(test::errorOf([&] { before.ReadProperties(bag); }), c.error);
        // The rows before the failing one are not applied either, and the
        // rows after it are not read.
        EXPECT_EQ(before.get_Filename(), u"before.mp3");
        EXPECT_EQ(before.get_Layer(), 0);
        EXPECT_EQ(before.get_Frequency(), 0);
        EXPECT_EQ(bag.reads.size(), c.reads);
    }
}

TEST_F(Persistence, APictureIdWithoutASlotStillSavesEveryRow) {
    control.InitProperties();
    // The slots end at 20, so 25 selects none.
    control.put_PictureID(25);
    RecordingBag bag;
    EXPECT_NO_THROW(control.WriteProperties(bag));
    ASSERT_EQ(bag.writes.size(), 24u);
    // The first Picture row is the selected slot's picture, and without a slot it is written as no
    // object. The second row is the stored picture, which InitProperties left empty.
    EXPECT_EQ(std::get<ObjectRef>(bag.writes[20].value).kind, ObjectRef::Kind::Nothing);
    EXPECT_TRUE(std::get<ObjectRef>(bag.writes[21].value).picture->isEmpty());
    EXPECT_EQ(std::get<Integer>(bag.writes[23].value), 25);

    Tavrix restored(test.platform);
    RecordingBag reading = bag.reopened();
    restored.ReadProperties(reading);
    EXPECT_EQ(restored.get_PictureID(), 25);
    // The missing object in the first Picture row does no harm, because the second row is the one
    // that is kept.
    EXPECT_TRUE(restored.state().StoredPicture->isEmpty());
}

TEST_F(Persistence, ResizeKeepsTheControlAtItsSize) {
    // The sizes cover both sides too large, only the height wrong, and a control shrunk to
    // nothing.
    for (const auto& [w, h] : {std::pair{1000, 2000}, std::pair{570, 10}, std::pair{0, 0}}) {
        container.widthTwips = w;
        container.heightTwips = h;
        // Emptied in each pass so that the list below holds the calls of one Resize.
        container.sizeCalls.clear();
        control.Resize();
        EXPECT_EQ(container.widthTwips, 570);
        EXPECT_EQ(container.heightTwips, 570);
        // Both sides are set, width first, even when one of them is already 570, as in the second
        // pass.
        EXPECT_EQ(container.sizeCalls, (std::vector<std::string>{"width 570", "height 570"}));
    }
}

}  // namespace
}  // namespace tavrix
