/*
 * Selects picture slots through PictureID and checks what the picture getters return for each kind
 * of number. Three tests first fill slots with a Read through the fixture; the getters then look
 * up the slot PictureID names at the time of the call. The last test builds its own control,
 * because it needs a container it can switch from run time to design time.
 */
#include "picture_read_fixture.h"

namespace tavrix::test {
namespace {

class DesignOrRunTime final : public Container {
public:
    bool userMode() override { return runTime; }
    void propertyChanged(const Text& name) override { changed.push_back(name); }
    std::int32_t width() override { return 570; }
    std::int32_t height() override { return 570; }
    void setWidth(std::int32_t) override {}
    void setHeight(std::int32_t) override {}

    bool runTime = true;
    std::vector<Text> changed;
};

using tavrix::test::errorOf;

// Five bytes without a PNG signature; the first test expects a width of 5 from them.
const Bytes kPicture{1, 2, 3, 4, 5};

TEST_F(PictureReadTest, HostReadsTheSlotThatPictureIDNames) {
    ASSERT_EQ(read(tagWithPictures({apicData("image/png", 20, "Publisher logo", kPicture)})), 0);
    control.put_PictureID(20);
    EXPECT_EQ(control.get_Picture()->widthPixels(), 5);
    EXPECT_EQ(control.get_PictureDescription(), u"Publisher logo");
    // Read left slot 19 unfilled: the getters return an empty picture object and an empty text,
    // not an error.
    control.put_PictureID(19);
    EXPECT_TRUE(control.get_Picture()->isEmpty());
    EXPECT_EQ(control.get_PictureDescription(), u"");
    // Any other number is accepted but names no slot.
    for (Integer id : {21, -1, 32767}) {
        control.put_PictureID(id);
        EXPECT_EQ(control.get_PictureID(), id);
        EXPECT_EQ(errorOf([&] { control.get_Picture(); }), 340);
        EXPECT_EQ(errorOf([&] { control.get_PictureDescription(); }), 340);
    }
}

TEST_F(PictureReadTest, ClearEmptiesEverySlotAndResetsPictureID) {
    ASSERT_EQ(read(tagWithPictures({apicData("image/png", 3, "Cover", kPicture),
                                    apicData("image/jpeg", 0, "Other", kPicture)})),
              0);
    // Moves PictureID away from 0 so that the reset by Clear shows.
    control.put_PictureID(3);
    control.Clear();
    EXPECT_EQ(control.get_PictureID(), 0);
    for (Integer id = 0; id <= 20; ++id) {
        control.put_PictureID(id);
        ASSERT_TRUE(control.get_Picture());
        EXPECT_TRUE(control.get_Picture()->isEmpty());
        EXPECT_EQ(control.get_PictureDescription(), u"");
    }
}

TEST_F(PictureReadTest, AssigningAPictureChangesNothing) {
    ASSERT_EQ(read(tagWithPictures({apicData("image/png", 0, "Cover", kPicture)})), 0);
    const PictureRef before = control.get_Picture();
    control.putref_Picture(pictureForContents({9, 9}));
    EXPECT_EQ(control.get_Picture(), before);
}

TEST(PictureID, DesignModeRefusesTheAssignment) {
    FakePlatform fake;
    Tavrix control(fake.platform);
    DesignOrRunTime container;
    control.setContainer(&container);
    control.put_PictureID(4);
    EXPECT_EQ(container.changed, std::vector<Text>{u"PictureID"});
    container.runTime = false;
    // At design time the assignment fails with 382, and the 4 set at run time stays.
    EXPECT_EQ(errorOf([&] { control.put_PictureID(7); }), 382);
    EXPECT_EQ(control.get_PictureID(), 4);
}

}  // namespace
}  // namespace tavrix::test
