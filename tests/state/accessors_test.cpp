/*
 * Tests the numbered accessors of the control against tags written to a scratch directory, and the
 * entry count against a bare list. The field methods share one signature, so a table of member
 * pointers runs the same bounds checks on each. Element 0 is readable but not counted, and it
 * exists only once the lists have been created by a clear or a read.
 */
#include <gtest/gtest.h>

#include "state/frame_list.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using test::ControlOnDisk;
using test::errorOf;
using test::ScratchDir;
using test::TagBuilder;

using FieldMethod = Text (Tavrix::*)(Integer&) const;

const FieldMethod kFieldMethods[] = {
    &Tavrix::TextFrame, &Tavrix::TextFrameName, &Tavrix::UDTextFrame, &Tavrix::UDTextFrameDescription,
    &Tavrix::UFID, &Tavrix::UFIDURL, &Tavrix::LinkFrame, &Tavrix::LinkFrameName, &Tavrix::UDLinkFrame,
    &Tavrix::UDLinkFrameDescription, &Tavrix::InvolvedPeople, &Tavrix::InvolvedPeopleInvolvement};

TEST(Accessors, NumbersOutsideZeroToCountFail9AndFrameNumberIsNeverWritten) {
    ScratchDir dir;
    ControlOnDisk c;
    // The literals are split before the digits because "\01" would be read as one octal escape
    // instead of a zero byte and a "1".
    ASSERT_EQ(c.read(dir.write("f.mp3", TagBuilder().v23().frame("TXXX", "\0a\0" "1"s).frame("TXXX", "\0b\0" "2"s)
        .frame("TXXX", "\0c\0" "3"s).padding(8).audioFrames(1).bytes())), 0);
    const Tavrix& t = c.control;
    EXPECT_EQ(t.UDTextFrameNum(), 3);
    const std::pair<Integer, const char16_t*> found[] = {{0, u""}, {1, u"1"}, {2, u"2"}, {3, u"3"}};
    for (auto [n, value] : found) {
        // The accessors take a non-const reference, so each call gets its own copy, which is then
        // compared with n to show that it was not written.
        Integer frameNumber = n;
        EXPECT_EQ(t.UDTextFrame(frameNumber), value);
        EXPECT_EQ(frameNumber, n);
    }
    // 4 is the first number past the three frames; the others are below zero or at the ends of the
    // 16-bit range.
    for (Integer n : {Integer{4}, Integer{-1}, Integer{-32768}, Integer{32767}}) {
        Integer frameNumber = n;
        EXPECT_EQ(errorOf([&] { t.UDTextFrameDescription(frameNumber); }), err::SubscriptOutOfRange) << n;
        EXPECT_EQ(frameNumber, n);
    }
}

// Before Clear even element 0 is out of range. Afterwards it reads as empty text, while 1 still
// fails because no frame was added.
TEST(Accessors, EveryFieldMethodFails9BeforeTheFirstClearAndReadsElement0After) {
    ControlOnDisk c;
    for (FieldMethod m : kFieldMethods) {
        Integer zero = 0;
        EXPECT_EQ(errorOf([&] { (c.control.*m)(zero); }), err::SubscriptOutOfRange);
    }
    c.control.Clear();
    for (FieldMethod m : kFieldMethods) {
        Integer zero = 0, one = 1;
        EXPECT_EQ((c.control.*m)(zero), u"");
        EXPECT_EQ(errorOf([&] { (c.control.*m)(one); }), err::SubscriptOutOfRange);
    }
}

TEST(Accessors, CountAbove32767Fails6) {
    FrameList list;
    list.recreate();
    // 32768 entries are one more than the 16-bit count can express; the second half of the test
    // stops at the largest count that fits.
    for (int i = 0; i < 32768; ++i) list.append();
    EXPECT_EQ(errorOf([&] { entryCount(list); }), err::Overflow);
    list.recreate();
    for (int i = 0; i < 32767; ++i) list.append();
    EXPECT_EQ(entryCount(list), 32767);
}

TEST(Accessors, PairLabelsAndValuesAsTheirNamesSay) {
    ScratchDir dir;
    ControlOnDisk c;
    // Each pair is stored label first: owner before identifier, involvement before person. Swapped
    // accessors would show up here.
    ASSERT_EQ(c.read(dir.write("f.mp3", TagBuilder().v23().frame("UFID", "http://owner\0id-1"s)
        .frame("IPLS", "\0role\0person\0"s).frame("WPUB", "http://pub/"s).padding(8).audioFrames(1).bytes())), 0);
    Integer one = 1;
    EXPECT_EQ(c.control.UFIDURL(one), u"http://owner");
    EXPECT_EQ(c.control.UFID(one), u"id-1");
    EXPECT_EQ(c.control.InvolvedPeopleInvolvement(one), u"role");
    EXPECT_EQ(c.control.InvolvedPeople(one), u"person");
    EXPECT_EQ(c.control.LinkFrameName(one), u"WPUB");
    EXPECT_EQ(c.control.LinkFrame(one), u"http://pub/");
}

}  // namespace
}  // namespace tavrix
