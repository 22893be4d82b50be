// A tag written by a peer tagger reads back with what the peer wrote.
#include <gtest/gtest.h>

#include <set>

#include "crosscheck/peer_tools.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

// One of the control's lists as a set of (label, value) pairs: a peer
// chooses its own frame order.
using Pairs = std::set<std::pair<Text, Text>>;
// Takes the list's count, label and value getters as member pointers and walks the entries from 1,
// as the control numbers them. Being a set, the result hides order and merges equal pairs, so a
// frame listed twice would go unnoticed.
Pairs pairsOf(const Tavrix& t, Integer (Tavrix::*count)() const, Text (Tavrix::*label)(Integer&) const,
              Text (Tavrix::*value)(Integer&) const) {
    Pairs out;
    for (Integer n = 1; n <= (t.*count)(); ++n) out.emplace((t.*label)(n), (t.*value)(n));
    return out;
}

// A file of audio alone that a peer's command tags (the file's path its last
// argument), then read.
class PeerFrames : public ::testing::Test {
protected:
    // The ASSERT macros return only from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; otherwise the test would go on with a file that was never tagged or
    // read.
    void tagAndRead(std::vector<std::string> command) {
        const std::string path = dir.write("peer.mp3", TagBuilder().audioFrames(3).bytes());
        command.push_back(path);
        const auto r = runProcess(command);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(c.read(path), 0);
    }
    ScratchDir dir;
    ControlOnDisk c;
    // A reference to the control inside c, so it shows the state after tagAndRead; it must be
    // declared after c, as members are initialized in that order.
    const Tavrix& t = c.control;
};

// The raw string passes escapes such as \x01 to Python untouched. With -c, sys.argv[1] is the path
// that tagAndRead appends. v2_version=3 is needed because mutagen saves ID3v2.4 by default.
constexpr const char* kMutagenScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TCON, TXXX, WOAR, WXXX, UFID, IPLS, MCDI
t = ID3()
t.add(TIT2(encoding=0, text=["Peer Title"]))
t.add(TPE1(encoding=0, text=["Peer Artist"]))
t.add(TCON(encoding=0, text=["(17)Indie"]))
t.add(TXXX(encoding=0, desc="mood", text=["bright"]))
t.add(TXXX(encoding=0, desc="tempo", text=["slow"]))
t.add(WOAR(url="http://peer.example/artist"))
t.add(WXXX(encoding=0, desc="home", url="http://peer.example/"))
t.add(UFID(owner="http://peer.example/ids", data=b"peer-0042"))
t.add(IPLS(encoding=0, people=[["producer", "C. Dune"], ["engineer", "D. Reef"]]))
t.add(MCDI(data=b"\x01\x02\x00\x03cd"))
t.save(sys.argv[1], v2_version=3)
)";

TEST_F(PeerFrames, MutagenTagReadsBackWithWhatMutagenWrote) {
    TAVRIX_REQUIRE_PEER(haveMutagen() ? "" : "python3-mutagen");
    ASSERT_NO_FATAL_FAILURE(tagAndRead({"/usr/bin/python3", "-c", kMutagenScript}));
    // By default mutagen updates an ID3v1 tag but does not add one, and the file began as audio
    // alone, so ID3v2 is the only tag.
    EXPECT_EQ(t.get_HaveTag(), tagID3v2);
    EXPECT_EQ(t.get_Bitrate(), 128) << "audio found behind the peer's tag";
    // The peer ends each text with a zero byte, which ends the text.
    EXPECT_EQ(pairsOf(t, &Tavrix::TextFrameNum, &Tavrix::TextFrameName, &Tavrix::TextFrame),
              (Pairs{{u"TIT2", u"Peer Title"}, {u"TPE1", u"Peer Artist"}, {u"TCON", u"(17)Indie"}}));
    // TXXX frames have a list of their own: the set of text frames above contains none of them.
    EXPECT_EQ(pairsOf(t, &Tavrix::UDTextFrameNum, &Tavrix::UDTextFrameDescription, &Tavrix::UDTextFrame),
              (Pairs{{u"mood", u"bright"}, {u"tempo", u"slow"}}));
    // The getters take the index as a non-const Integer&, so a literal 1 would not compile.
    Integer one = 1, two = 2;
    // Counts are asserted before an entry is read, so a missing frame ends the test instead of
    // asking for an index that is not there.
    ASSERT_EQ(t.LinkFrameNum(), 1);
    EXPECT_EQ(t.LinkFrameName(one), u"WOAR");
    EXPECT_EQ(t.LinkFrame(one), u"http://peer.example/artist");
    ASSERT_EQ(t.UDLinkFrameNum(), 1);
    EXPECT_EQ(t.UDLinkFrameDescription(one), u"home");
    EXPECT_EQ(t.UDLinkFrame(one), u"http://peer.example/");
    ASSERT_EQ(t.UFIDNum(), 1);
    EXPECT_EQ(t.UFIDURL(one), u"http://peer.example/ids");
    EXPECT_EQ(t.UFID(one), u"peer-0042");
    // One IPLS frame yields two entries, one for each pair. Their order within the frame is the
    // script's own, so here it can be checked by index.
    ASSERT_EQ(t.InvolvedPeopleNum(), 2);
    EXPECT_EQ(t.InvolvedPeopleInvolvement(one), u"producer");
    EXPECT_EQ(t.InvolvedPeople(one), u"C. Dune");
    EXPECT_EQ(t.InvolvedPeopleInvolvement(two), u"engineer");
    EXPECT_EQ(t.InvolvedPeople(two), u"D. Reef");
    // The literal is split because c and d are hex digits and would otherwise extend \x03. The s
    // suffix keeps the zero byte, giving six bytes: 01 02 00 03 63 64.
    EXPECT_EQ(t.MCDI(), bytesText("\x01\x02\x00\x03" "cd"s));
}

// mutagen's UTF-16 (encoding 1): each string with its byte order mark and
// its zero unit; the WXXX URL in ISO-8859-1.
constexpr const char* kMutagenUtf16Script = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TXXX, WXXX, IPLS
t = ID3()
t.add(TIT2(encoding=1, text=["T\u00eftle \u65e5\u672c \U0001F3B5"]))
t.add(TPE1(encoding=1, text=["\u0391\u03c1\u03c4\u03b9\u03c3\u03c4"]))
t.add(TXXX(encoding=1, desc="m\u00f6\u00f6d", text=["br\u00efght"]))
t.add(WXXX(encoding=1, desc="h\u00f6me", url="http://peer.example/"))
t.add(IPLS(encoding=1, people=[["pr\u00f6ducer", "\u00c7. Dune"], ["engineer", "D. Reef"]]))
t.save(sys.argv[1], v2_version=3)
)";

TEST_F(PeerFrames, MutagenUtf16TagReadsBackWithWhatMutagenWrote) {
    if (!haveProgram("/usr/bin/python3")) GTEST_SKIP() << "no Debian python3";
    ASSERT_NO_FATAL_FAILURE(tagAndRead({"/usr/bin/python3", "-c", kMutagenUtf16Script}));
    // U+1F3B5 lies beyond 16 bits and takes two UTF-16 units, D83C DFB5, so the title also checks
    // that surrogate pairs survive. The Greek artist has no ISO-8859-1 form at all.
    EXPECT_EQ(pairsOf(t, &Tavrix::TextFrameNum, &Tavrix::TextFrameName, &Tavrix::TextFrame),
              (Pairs{{u"TIT2", u"T\u00eftle \u65e5\u672c \U0001F3B5"},
                     {u"TPE1", u"\u0391\u03c1\u03c4\u03b9\u03c3\u03c4"}}));
    EXPECT_EQ(pairsOf(t, &Tavrix::UDTextFrameNum, &Tavrix::UDTextFrameDescription, &Tavrix::UDTextFrame),
              (Pairs{{u"m\u00f6\u00f6d", u"br\u00efght"}}));
    // The encoding changes inside this frame: the description is UTF-16, while the URL behind its
    // zero unit has one byte per character.
    EXPECT_EQ(pairsOf(t, &Tavrix::UDLinkFrameNum, &Tavrix::UDLinkFrameDescription, &Tavrix::UDLinkFrame),
              (Pairs{{u"h\u00f6me", u"http://peer.example/"}}));
    EXPECT_EQ(pairsOf(t, &Tavrix::InvolvedPeopleNum, &Tavrix::InvolvedPeopleInvolvement, &Tavrix::InvolvedPeople),
              (Pairs{{u"pr\u00f6ducer", u"\u00c7. Dune"}, {u"engineer", u"D. Reef"}}));
}

TEST_F(PeerFrames, Id3v2ToolTagReadsBack) {
    TAVRIX_REQUIRE_PEER(missingProgram({"id3v2"}));
    // The tool takes a TXXX frame as one argument and splits it at the colon: "key" becomes the
    // description and "value" the text.
    ASSERT_NO_FATAL_FAILURE(tagAndRead({"id3v2", "--TIT2", "Tool Title", "--TPE1", "Tool Artist", "--WOAR",
                                        "http://tool.example/", "--TXXX", "key:value"}));
    EXPECT_EQ(t.get_HaveTag(), tagID3Both);
    std::vector<std::pair<Text, Text>> texts;
    for (Integer n = 1; n <= t.TextFrameNum(); ++n) texts.emplace_back(t.TextFrameName(n), t.TextFrame(n));
    // The frame name must match exactly but the text only at its start, so bytes the tool may
    // leave behind a text do not fail the test, nor do further frames it may add.
    auto has = [&](const Text& id, const Text& prefix) {
        return std::any_of(texts.begin(), texts.end(), [&](auto& e) { return e.first == id && e.second.starts_with(prefix); });
    };
    EXPECT_TRUE(has(u"TIT2", u"Tool Title"));
    EXPECT_TRUE(has(u"TPE1", u"Tool Artist"));
    Integer one = 1;
    ASSERT_EQ(t.LinkFrameNum(), 1);
    EXPECT_TRUE(t.LinkFrame(one).starts_with(u"http://tool.example/"));
    ASSERT_EQ(t.UDTextFrameNum(), 1);
    EXPECT_EQ(t.UDTextFrameDescription(one), u"key");
    EXPECT_TRUE(t.UDTextFrame(one).starts_with(u"value"));
    EXPECT_EQ(t.get_Song(), u"Tool Title") << "id3v2 also writes the ID3v1 tag";
}

}  // namespace
}  // namespace tavrix::test
