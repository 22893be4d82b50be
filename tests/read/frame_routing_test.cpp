/*
 * Checks how the frames of an ID3v2.3 tag are sorted by ID into the control's lists, and what
 * stays in those lists when a frame cannot be split. Most tests pass ID and data pairs to
 * readFrames, which builds a file, reads it and returns the error with the control. The list
 * helpers then turn the control's accessors into label and value pairs for comparison. A failed
 * Read still returns its control, because the partial lists are part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "read/frame_routing.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using fixtures::Bytes;
using test::bytesText;
using test::ControlOnDisk;
using test::ScratchDir;
using test::TagBuilder;

using Entries = std::vector<std::pair<Text, Text>>;

// The entries of a list as a host reads them through its accessors.
Entries entries(const Tavrix& t, Integer (Tavrix::*count)() const, Text (Tavrix::*label)(Integer&) const,
                Text (Tavrix::*value)(Integer&) const) {
    Entries out;
    // List numbers start at 1. The accessors take the number by non-const reference, so a variable
    // has to be passed.
    for (Integer n = 1; n <= (t.*count)(); ++n) out.emplace_back((t.*label)(n), (t.*value)(n));
    return out;
}
Entries textFrames(const Tavrix& t) { return entries(t, &Tavrix::TextFrameNum, &Tavrix::TextFrameName, &Tavrix::TextFrame); }
Entries userTexts(const Tavrix& t) {
    return entries(t, &Tavrix::UDTextFrameNum, &Tavrix::UDTextFrameDescription, &Tavrix::UDTextFrame);
}
// The label is the owner, the part before the first zero byte; the value is the rest.
Entries ufids(const Tavrix& t) { return entries(t, &Tavrix::UFIDNum, &Tavrix::UFIDURL, &Tavrix::UFID); }
Entries links(const Tavrix& t) { return entries(t, &Tavrix::LinkFrameNum, &Tavrix::LinkFrameName, &Tavrix::LinkFrame); }
Entries userLinks(const Tavrix& t) {
    return entries(t, &Tavrix::UDLinkFrameNum, &Tavrix::UDLinkFrameDescription, &Tavrix::UDLinkFrame);
}
// The involvement comes first, as it does in the IPLS data.
Entries people(const Tavrix& t) {
    return entries(t, &Tavrix::InvolvedPeopleNum, &Tavrix::InvolvedPeopleInvolvement, &Tavrix::InvolvedPeople);
}

// The data includes the encoding byte for the kinds that have one. Literals with zero bytes need
// the s suffix, or the string would end at the first zero.
struct Frame {
    std::string id, data;
};

// The pointer lets the control leave readFrames without being moved itself.
struct Result {
    int error = 0;
    std::unique_ptr<ControlOnDisk> c;
};

Result readFrames(const std::vector<Frame>& frames) {
    static int counter = 0;
    ScratchDir dir;
    TagBuilder b;
    b.v23();
    for (const Frame& f : frames) b.frame(f.id, f.data);
    // The padding's zero byte ends the frame scan. The audio frame and the ID3v1 song give the
    // later phases something to find, so a test can tell whether they ran.
    b.padding(16).audioFrames(1).id3v1({.song = "v1"});
    Result r{0, std::make_unique<ControlOnDisk>()};
    r.error = r.c->read(dir.write(std::string("f").append(std::to_string(counter++)).append(".mp3"), b.bytes()));
    return r;
}

TEST(FrameRouting, TableHoldsEveryUnderstoodId) {
    const std::string textIds[] = {"TALB", "TBPM", "TCOM", "TCON", "TCOP", "TDAT", "TDLY", "TENC",
        "TEXT", "TFLT", "TIME", "TIT1", "TIT2", "TIT3", "TKEY", "TLAN", "TLEN", "TMED", "TOAL", "TOFN",
        "TOLY", "TOPE", "TORY", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4", "TPOS", "TPUB", "TRCK", "TRDA",
        "TRSN", "TRSO", "TSIZ", "TSRC", "TSSE", "TYER"};
    const std::string linkIds[] = {"WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB"};
    // An ID without an entry gives an empty optional, which equals no route and so fails the
    // comparison.
    auto routeOf = [](std::string_view id) {
        const auto it = std::find_if(kFrameRoutes.begin(), kFrameRoutes.end(),
                                     [&](const RouteEntry& e) { return e.frameId == id; });
        return it == kFrameRoutes.end() ? std::optional<FrameRoute>() : it->route;
    };
    for (const auto& id : textIds) EXPECT_EQ(routeOf(id), FrameRoute::TextInformation) << id;
    for (const auto& id : linkIds) EXPECT_EQ(routeOf(id), FrameRoute::Link) << id;
    EXPECT_EQ(routeOf("TXXX"), FrameRoute::UserText);
    EXPECT_EQ(routeOf("UFID"), FrameRoute::UniqueFileId);
    EXPECT_EQ(routeOf("WXXX"), FrameRoute::UserLink);
    EXPECT_EQ(routeOf("IPLS"), FrameRoute::InvolvedPeople);
    EXPECT_EQ(routeOf("MCDI"), FrameRoute::MusicCdId);
    // 38 text IDs, 8 links and the 5 single ones make 51. With all of them found above, the size
    // leaves no room for a further or a repeated entry, so APIC has no route here.
    EXPECT_EQ(kFrameRoutes.size(), 38u + 8u + 5u);
}

TEST(FrameRouting, EveryKindLandsInItsList) {
    // The literal "\0" "1200" is split because "\01200" would begin with the octal escape \012.
    // APIC, COMM, PRIV and the lower-case tit2 are present to show that they add nothing to the
    // lists.
    const Result r = readFrames({
        {"TIT2", "\0Title\0"s}, {"TPE1", "\1\xFF\xFEx\0"s}, {"TCON", "\0(17)"s}, {"TIME", "\0" "1200"s},
        {"TXXX", "\0mood\0happy"s}, {"TXXX", "\0mood\0happy\0"s}, {"TXXX", "\1d\0v"s},
        {"UFID", "owner\0" "1234"s}, {"UFID", "\0rest\0more"s},
        {"WOAR", "http://x/\0junk"s}, {"WXXX", "\0home\0http://h/"s}, {"WXXX", "\1no\0"s},
        {"APIC", "\0image/png\0\3\0data"s}, {"COMM", "\0eng\0c"s}, {"PRIV", "o\0d"s}, {"tit2", "\0lower"s},
        {"MCDI", "first"s}, {"MCDI", "\1\2\0second"s},
    });
    ASSERT_EQ(r.error, 0);
    const Tavrix& t = r.c->control;
    // Only the encoding byte is removed, so the zero after Title stays. TPE1 has encoding 1 and
    // still gets an entry, with empty text.
    EXPECT_EQ(textFrames(t), (Entries{{u"TIT2", bytesText("Title\0"s)}, {u"TPE1", u""}, {u"TCON", u"(17)"}, {u"TIME", u"1200"}}));
    // The third TXXX has encoding 1 and leaves no entry, unlike a text frame. Equal descriptions
    // do not replace each other.
    EXPECT_EQ(userTexts(t), (Entries{{u"mood", u"happy"}, {u"mood", bytesText("happy\0"s)}}));
    // The split is at the first zero: "\0rest\0more" gives an empty owner, and the second zero
    // stays in the value.
    EXPECT_EQ(ufids(t), (Entries{{u"owner", u"1234"}, {u"", bytesText("rest\0more"s)}}));
    EXPECT_EQ(links(t), (Entries{{u"WOAR", bytesText("http://x/\0junk"s)}}));
    EXPECT_EQ(userLinks(t), (Entries{{u"home", u"http://h/"}}));
    // A later MCDI replaces an earlier one, and its zero byte is kept.
    EXPECT_EQ(t.MCDI(), bytesText("\1\2\0second"s));
    EXPECT_EQ(t.get_Song(), u"v1") << "the later phases ran";
}

// The kinds with an encoding byte decode only 0; the kinds without one keep
// their first byte as part of what they store.
TEST(FrameRouting, EveryEncodingByteOfEveryKind) {
    for (const int encoding : {0x00, 0x01, 0x02, 0x03, 0x04, 0x7F, 0x80, 0xFE, 0xFF}) {
        SCOPED_TRACE(encoding);
        const std::string e(1, static_cast<char>(encoding));
        // The encoding byte's character, as the code page gives it.
        const Text first(1, encoding == 0x80 ? u'\u20AC' : static_cast<char16_t>(encoding));
        const Result r = readFrames({{"TIT2", e + "d\0v"s}, {"TXXX", e + "d\0v"s}, {"WXXX", e + "d\0http://u/"s},
                                     {"IPLS", e + "i\0p\0"s}, {"UFID", e + "o\0id"s}, {"WOAR", e + "http://x/"s},
                                     {"MCDI", e + "cd"s}});
        ASSERT_EQ(r.error, 0);
        const Tavrix& t = r.c->control;
        const bool decoded = encoding == 0;
        // Text information is not split: for encoding 0 the value is d, a zero and v together.
        EXPECT_EQ(textFrames(t), (Entries{{u"TIT2", decoded ? bytesText("d\0v"s) : u""}}));
        EXPECT_EQ(userTexts(t), decoded ? (Entries{{u"d", u"v"}}) : Entries{});
        EXPECT_EQ(userLinks(t), decoded ? (Entries{{u"d", u"http://u/"}}) : Entries{});
        EXPECT_EQ(people(t), decoded ? (Entries{{u"i", u"p"}}) : Entries{});
        // UFID splits its whole data: a first byte of 0 is an empty owner.
        EXPECT_EQ(ufids(t), decoded ? (Entries{{u"", bytesText("o\0id"s)}}) : (Entries{{first + u"o", u"id"}}));
        EXPECT_EQ(links(t), (Entries{{u"WOAR", first + u"http://x/"}}));
        EXPECT_EQ(t.MCDI(), first + u"cd");
    }
}

TEST(FrameRouting, InvolvedPeople) {
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        int error;
        Entries people;
    };
    // A pair is entered before its person is known to be complete. For "\0a\0b\0c\0" the pair a
    // and b is whole, then c finds no person, so c stays with an empty name and the Read fails. A
    // later frame with encoding 0 starts the list afresh; one with encoding 1 leaves the earlier
    // list alone.
    const Case cases[] = {
        {"pairs", {{"IPLS", "\0producer\0first\0mixer\0second\0"s}}, 0, {{u"producer", u"first"}, {u"mixer", u"second"}}},
        {"last person unterminated", {{"IPLS", "\0producer\0first"s}}, err::InvalidProcedureCall, {{u"producer", u""}}},
        {"odd count", {{"IPLS", "\0a\0b\0c\0"s}}, err::InvalidProcedureCall, {{u"a", u"b"}, {u"c", u""}}},
        {"nothing after the encoding", {{"IPLS", "\0"s}}, err::InvalidProcedureCall, {{u"", u""}}},
        {"second frame replaces the first", {{"IPLS", "\0a\0b\0"s}, {"IPLS", "\0c\0d\0"s}}, 0, {{u"c", u"d"}}},
        {"UTF-16 second frame is passed over", {{"IPLS", "\0a\0b\0"s}, {"IPLS", "\1c\0d\0"s}}, 0, {{u"a", u"b"}}},
    };
    for (const Case& k : cases) {
        const Result r = readFrames(k.frames);
        EXPECT_EQ(r.error, k.error) << k.what;
        EXPECT_EQ(people(r.c->control), k.people) << k.what;
    }
}

// The bad frame stands between two good text frames: TIT2 must survive and TIT3 must not appear.
TEST(FrameRouting, SplitFailuresRaise5AndLeaveWhatTheyLeave) {
    struct Case {
        const char* what;
        Frame frame;
        Entries (*list)(const Tavrix&);
        Entries left;
    };
    // When no zero is found, the description or owner stays empty and the whole text becomes the
    // value, as with "novalue". An empty TXXX or WXXX fails without an entry, while an empty UFID,
    // which has no encoding byte, leaves an entry of two empty texts.
    const Case cases[] = {
        {"empty text frame", {"TALB", ""}, textFrames, {{u"TIT2", u"before"}, {u"TALB", u""}}},
        {"empty TXXX", {"TXXX", ""}, userTexts, {}},
        {"TXXX without a zero", {"TXXX", "\0novalue"s}, userTexts, {{u"", u"novalue"}}},
        {"WXXX without a zero", {"WXXX", "\0http://x"s}, userLinks, {{u"", u"http://x"}}},
        {"empty WXXX", {"WXXX", ""}, userLinks, {}},
        {"UFID without a zero", {"UFID", "owner"}, ufids, {{u"", u"owner"}}},
        {"empty UFID", {"UFID", ""}, ufids, {{u"", u""}}},
        {"empty IPLS", {"IPLS", ""}, people, {}},
    };
    for (const Case& k : cases) {
        const Result r = readFrames({{"TIT2", "\0before"s}, k.frame, {"TIT3", "\0after"s}});
        EXPECT_EQ(r.error, err::InvalidProcedureCall) << k.what;
        EXPECT_EQ(k.list(r.c->control), k.left) << k.what;
        const Entries texts = textFrames(r.c->control);
        EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](auto& e) { return e.first == u"TIT3"; }))
            << k.what << ": later records are not routed";
        // The file does hold an audio frame, so a bitrate of 0 means its header was not evaluated.
        EXPECT_EQ(r.c->control.get_Bitrate(), 0) << k.what << ": the MPEG phase did not run";
    }
}

}  // namespace
}  // namespace tavrix
