/*
 * Pins down the two empty states of a control through its getters. In a new control the frame
 * lists do not exist, so their counts raise SubscriptOutOfRange. After Clear the lists exist and
 * count 0. Clear drops tag values and pictures but leaves the file name and the Trim setting.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "support/test_files.h"

namespace tavrix {
namespace {

using test::ControlOnDisk;
using test::errorOf;

// Every count method of the six lists.
const std::vector<Integer (Tavrix::*)() const> kCounts = {
    &Tavrix::TextFrameNum, &Tavrix::UDTextFrameNum, &Tavrix::UFIDNum,
    &Tavrix::LinkFrameNum, &Tavrix::UDLinkFrameNum, &Tavrix::InvolvedPeopleNum};

TEST(Lifecycle, NewControlHasDefaultsAndNoLists) {
    ControlOnDisk c;
    const Tavrix& t = c.control;
    EXPECT_EQ(t.get_Trim(), VTrue);
    EXPECT_EQ(t.get_Filename(), u"");
    EXPECT_EQ(t.get_HaveTag(), 0);
    EXPECT_EQ(t.get_Frequency(), 0);
    EXPECT_EQ(t.get_Copyright(), VFalse);
    ASSERT_TRUE(t.state().StoredPicture);
    EXPECT_TRUE(t.state().StoredPicture->isEmpty());
    EXPECT_EQ(t.state().GenreNames.at(17), u"Rock");
    for (auto count : kCounts) EXPECT_EQ(errorOf([&] { (t.*count)(); }), err::SubscriptOutOfRange);
    Integer zero = 0;
    EXPECT_EQ(errorOf([&] { t.TextFrame(zero); }), err::SubscriptOutOfRange);
    EXPECT_EQ(t.MCDI(), u"");
}

TEST(Lifecycle, ClearEmptiesTagResultsAndKeepsFilenameAndTrim) {
    ControlOnDisk c;
    Tavrix& t = c.control;
    t.put_Filename(u"/some/where.mp3");
    t.put_Trim(VFalse);
    t.put_Artist(u"someone");
    t.put_Track(7);
    t.put_PictureID(12);
    t.Clear();
    t.Clear();  // twice is the same as once
    EXPECT_EQ(t.get_Filename(), u"/some/where.mp3");
    EXPECT_EQ(t.get_Trim(), VFalse);
    EXPECT_EQ(t.get_Artist(), u"");
    EXPECT_EQ(t.get_Track(), 0);
    EXPECT_EQ(t.get_PictureID(), 0);
    for (auto count : kCounts) EXPECT_EQ((t.*count)(), 0);
    Integer zero = 0, one = 1;
    // Index 0 is readable although the count is 0, and index 1 is the first to raise. In a new
    // control even index 0 raises.
    EXPECT_EQ(t.UDLinkFrame(zero), u"");
    EXPECT_EQ(errorOf([&] { t.UDLinkFrame(one); }), err::SubscriptOutOfRange);
    // PictureID selects the slot that the picture getters read, so the loop walks through slots 0
    // to 20.
    for (Integer slot = 0; slot < 21; ++slot) {
        t.put_PictureID(slot);
        EXPECT_TRUE(t.get_Picture()->isEmpty());
        EXPECT_EQ(t.get_PictureDescription(), u"");
    }
}

TEST(Lifecycle, BooleansKeepAnyValueTheHostAssigns) {
    ControlOnDisk c;
    // 5 is neither VTrue nor VFalse, so a setter that normalised its input would fail here.
    c.control.put_Trim(5);
    EXPECT_EQ(c.control.get_Trim(), 5);
}

}  // namespace
}  // namespace tavrix
