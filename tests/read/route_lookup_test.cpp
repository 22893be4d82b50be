// Frame IDs are looked up in the routing table by number: every ID of the
// table must reach its list, and IDs one letter off must reach none.
#include <gtest/gtest.h>

#include <string>

#include "control/tavrix.h"
#include "fixtures/tag_builder.h"
#include "read/frame_routing.h"
#include "support/fake_platform.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::TagBuilder;

std::string dataFor(FrameRoute route) {
    using namespace std::string_literals;
    switch (route) {
        case FrameRoute::TextInformation: return "\0v"s;
        case FrameRoute::UserText: return "\0d\0v"s;
        case FrameRoute::UniqueFileId: return "o\0v"s;
        case FrameRoute::Link: return "http://x/"s;
        case FrameRoute::UserLink: return "\0d\0http://u/"s;
        case FrameRoute::InvolvedPeople: return "\0i\0p\0"s;
        case FrameRoute::MusicCdId: return "\x01"s;
    }
    return {};
}

TEST(RouteLookup, EveryRoutedIdReachesItsListAndNearMissesNone) {
    TagBuilder tag;
    tag.v23();
    std::vector<Text> textIds, linkIds;
    for (const RouteEntry& route : kFrameRoutes) {
        tag.frame(route.frameId, dataFor(route.route));
        if (route.route == FrameRoute::TextInformation) textIds.push_back(ascii(route.frameId));
        if (route.route == FrameRoute::Link) linkIds.push_back(ascii(route.frameId));
    }
    // One letter off an ID of the table, in case and in place, and IDs the
    // table does not hold.
    for (const char* id : {"tit2", "TIT4", "TXXY", "WXXY", "UFIE", "IPLT", "IPLR", "MCDJ", "WPUA", "TALA", "TDRC", "COMM"})
        tag.frame(id, std::string("\0n\0n\0", 5));
    test::ScratchDir dir;
    tag.padding(16).audioFrames(2).writeTo(dir.file("all.mp3"));

    test::FakePlatform platform;
    Tavrix c(platform.platform);
    c.put_Filename(fromUtf8(dir.file("all.mp3")));
    c.Read();

    std::vector<Text> listedText, listedLinks;
    for (Integer n = 1; n <= c.TextFrameNum(); ++n) listedText.push_back(c.TextFrameName(n));
    for (Integer n = 1; n <= c.LinkFrameNum(); ++n) listedLinks.push_back(c.LinkFrameName(n));
    EXPECT_EQ(listedText, textIds);
    EXPECT_EQ(listedLinks, linkIds);
    EXPECT_EQ(c.UDTextFrameNum(), 1);
    EXPECT_EQ(c.UFIDNum(), 1);
    EXPECT_EQ(c.UDLinkFrameNum(), 1);
    EXPECT_EQ(c.InvolvedPeopleNum(), 1);
    EXPECT_EQ(c.MCDI(), u"\x01");
}

}  // namespace
}  // namespace tavrix
