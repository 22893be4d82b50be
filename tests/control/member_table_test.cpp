#include <gtest/gtest.h>

#include "control/member_table.h"

namespace tavrix {
namespace {

// The report reads each frame list through the members its row names; they
// must be the members that the list's rows of the member table call.
TEST(MemberTable, FrameListsCallTheMembersOfTheirRows) {
    for (const FrameListRow& row : kFrameLists) {
        EXPECT_EQ(kMembers[row.count].call, row.countCall) << row.list;
        EXPECT_EQ(kMembers[row.label].call, row.labelCall) << row.list;
        EXPECT_EQ(kMembers[row.value].call, row.valueCall) << row.list;
    }
}

}  // namespace
}  // namespace tavrix
