// One damaged frame costs only itself: a frame that the routing cannot split
// (5), a picture that cannot be loaded (481) or a picture type without a slot
// (340) leaves what it leaves, and Read goes on through the frames after it,
// the MPEG header and the ID3v1 tag before it raises the first such error.
// The errors of the file itself still end Read where they arise.
#include <gtest/gtest.h>

#include "support/picture_files.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;
using fixtures::apicData;
using fixtures::bytesOf;

const Bytes kPicture{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
const fixtures::Id3v1Fields kV1{.song = "Song", .artist = "Artist", .track = 4, .genre = 17};

struct Raised {
    int number = 0;
    std::string detail;
};

Raised readRaising(ControlOnDisk& c, const std::string& path) {
    c.control.put_Filename(fromUtf8(path));
    try {
        c.control.Read();
    } catch (const RuntimeError& e) {
        return {e.number(), e.detail()};
    }
    return {};
}

// Everything of the file but the damaged frames was read.
void expectEverythingElseRead(const Tavrix& t) {
    Integer one = 1, two = 2;
    ASSERT_EQ(t.TextFrameNum(), 2);
    EXPECT_EQ(t.TextFrame(one), u"Before");
    EXPECT_EQ(t.TextFrame(two), u"After");
    ASSERT_GE(t.UDTextFrameNum(), 1);
    EXPECT_EQ(t.UDTextFrameDescription(one), u"mood");
    EXPECT_EQ(t.UDTextFrame(one), u"calm");
    EXPECT_EQ(t.get_Bitrate(), 128);
    EXPECT_EQ(t.get_Frequency(), 44100);
    EXPECT_EQ(t.get_HaveTag(), tagID3Both);
    EXPECT_EQ(t.get_Song(), u"Song");
    EXPECT_EQ(t.get_Artist(), u"Artist");
    EXPECT_EQ(t.get_Track(), 4);
}

Bytes fileWith(const std::vector<std::pair<std::string, Bytes>>& damaged) {
    TagBuilder tag;
    tag.v23().frame("TIT2", "\0Before"s).frame("TXXX", "\0mood\0calm"s);
    for (const auto& [id, data] : damaged) tag.frame(id, data);
    return tag.frame("TALB", "\0After"s).padding(16).audioFrames(3).id3v1(kV1).bytes();
}

TEST(FrameDamage, AFileWithADamagedCoverReadsEveryOtherFieldThenRaises481) {
    ScratchDir dir;
    TmpdirScope tmp;
    ControlOnDisk c;
    c.platform.loader.failWith = err::InvalidPicture;
    const Raised r = readRaising(c, dir.write("cover.mp3", fileWith({{"APIC", apicData("image/jpeg", 3, "Front", kPicture)}})));
    EXPECT_EQ(r.number, err::InvalidPicture);
    EXPECT_EQ(r.detail.rfind("APIC extraction, APIC frame at byte 47", 0), 0u) << r.detail;
    expectEverythingElseRead(c.control);
    EXPECT_EQ(c.control.state().Picture1[3].description, u"Front") << "what the slot's loading leaves";
    EXPECT_TRUE(tmp.entries().empty());
}

TEST(FrameDamage, EachKindOfDamageCostsOnlyItsFrame) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Bytes>> damaged;
        Raised raised;
    };
    const Case cases[] = {
        {"a TXXX without its zero byte", {{"TXXX", bytesOf("\0broken"s)}},
         {5, "frame routing, TXXX frame at byte 47: expected a zero byte ending the description within 6 bytes, "
             "found none"}},
        {"a picture type without a slot", {{"APIC", apicData("image/png", 21, "", kPicture)}},
         {340, "APIC extraction, APIC frame at byte 47: picture slots: expected a picture type of 0 to 20, found 21"}},
        {"an APIC whose MIME type ends past the frame", {{"APIC", bytesOf("\0image/png"s)}},
         {5, "APIC extraction, APIC frame at byte 47: expected a zero byte ending the MIME type within 9 bytes of "
             "the frame, found none"}},
        // The first raised is the one that Read raises at its end; the
        // pictures load before any frame is routed.
        {"two frames without their zero byte", {{"UFID", bytesOf("owner"s)}, {"TXXX", bytesOf("\0broken"s)}},
         {5, "frame routing, UFID frame at byte 47: expected a zero byte ending the owner identifier within 5 "
             "bytes, found none"}},
        {"a split that fails before a picture type without a slot",
         {{"TXXX", bytesOf("\0broken"s)}, {"APIC", apicData("image/png", 21, "", kPicture)}},
         {340, "APIC extraction, APIC frame at byte 64: picture slots: expected a picture type of 0 to 20, found 21"}},
    };
    ScratchDir dir;
    TmpdirScope tmp;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControlOnDisk c;
        const Raised r = readRaising(c, dir.write("damaged.mp3", fileWith(k.damaged)));
        EXPECT_EQ(r.number, k.raised.number);
        EXPECT_EQ(r.detail, k.raised.detail);
        expectEverythingElseRead(c.control);
    }
    EXPECT_TRUE(tmp.entries().empty());
}

TEST(FrameDamage, TheFilesOwnErrorsStillEndRead) {
    ScratchDir dir;
    const Bytes broken = bytesOf("\0broken"s);
    struct Case {
        const char* what;
        Bytes file;
        int error;
    };
    const Case cases[] = {
        {"no room for the MPEG header", TagBuilder().v23().frame("TXXX", broken).bytes(), err::InputPastEndOfFile},
        {"no room for an ID3v1 tag", TagBuilder().v23().frame("TXXX", broken).audio(fixtures::mpegFrame(0xFFFB9064, 40))
             .bytes(), err::BadRecordNumber},
        {"a frame's data past the end of the file", TagBuilder().v23().declaredSize(200).frame("TXXX", broken)
             .frameWithSize("TALB", 100, bytesOf("\0x"s)).bytes(), err::InputPastEndOfFile},
    };
    for (const Case& k : cases) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", k.file)), k.error) << k.what;
    }
}

}  // namespace
}  // namespace tavrix::test
