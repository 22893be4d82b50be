// Files written by other tag tools, read by the control and by mutagen: the
// two must agree field by field, except where the control's own rules say
// otherwise; each such rule is stated where it is applied.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "control/tavrix.h"
#include "linux/linux_platform.h"
#include "crosscheck/peer_files.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using Json = nlohmann::json;
using Entries = std::vector<std::pair<Text, Text>>;

// What is missing of the peer tools, or nothing.
std::optional<std::string> missingPeerTool() {
    for (const char* tool : {"lame", "eyeD3", "id3v2"})
        if (!test::haveProgram(tool)) return tool;
    if (!test::haveMutagen()) return "python3-mutagen";
    return std::nullopt;
}

class PeerToolFiles : public test::PeerSuite<PeerToolFiles> {
public:
    static const char* script() { return "make_peer_files.py"; }
    static std::optional<std::string> missing() { return missingPeerTool(); }

protected:

    // Reads the file as a host does: a new control with its creation defaults
    // (Trim is True), Filename, Read.
    struct ReadFile {
        explicit ReadFile(const std::string& path) : control(platform.platform()) {
            control.InitProperties();
            control.put_Filename(fromUtf8(path));
            control.Read();
        }
        linux_platform::LinuxPlatform platform;
        Tavrix control;
    };
};

Text text(const Json& j) { return fromUtf8(j.get<std::string>()); }

// The terminating zero byte a tool wrote stays part of the control's value;
// mutagen reads the value without it.
Text withoutTerminator(Text value) {
    if (!value.empty() && value.back() == u'\0') value.pop_back();
    return value;
}

Entries listed(const Tavrix& c, Integer (Tavrix::*count)() const, Text (Tavrix::*label)(Integer&) const,
               Text (Tavrix::*value)(Integer&) const, bool valueMayBeTerminated) {
    Entries entries;
    const Integer n = (c.*count)();
    for (Integer i = 1; i <= n; ++i) {
        Text v = (c.*value)(i);
        entries.emplace_back((c.*label)(i), valueMayBeTerminated ? withoutTerminator(v) : v);
    }
    return entries;
}

// The text information frames of ID3v2.3, TXXX aside, and its URL link
// frames: the frame IDs whose frames the control lists under their ID.
constexpr std::array<std::string_view, 38> kTextFrameIds{
    "TALB", "TBPM", "TCOM", "TCON", "TCOP", "TDAT", "TDLY", "TENC", "TEXT", "TFLT", "TIME", "TIT1", "TIT2",
    "TIT3", "TKEY", "TLAN", "TLEN", "TMED", "TOAL", "TOFN", "TOLY", "TOPE", "TORY", "TOWN", "TPE1", "TPE2",
    "TPE3", "TPE4", "TPOS", "TPUB", "TRCK", "TRDA", "TRSN", "TRSO", "TSIZ", "TSRC", "TSSE", "TYER"};
constexpr std::array<std::string_view, 8> kLinkFrameIds{"WCOM", "WCOP", "WOAF", "WOAR",
                                                        "WOAS", "WORS", "WPAY", "WPUB"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& ids, const std::string& id) {
    for (std::string_view known : ids)
        if (known == id) return true;
    return false;
}

TEST_F(PeerToolFiles, Id3v1TagAsMutagenReadsIt) {
    for (const Json& file : manifest_) {
        SCOPED_TRACE(file["file"].get<std::string>() + " by " + file["tool"].get<std::string>());
        ReadFile read(file["file"]);
        const Tavrix& c = read.control;
        const Json& v1 = file["id3v1"];
        EXPECT_EQ(c.get_HaveTag(), (file["id3v2"].is_null() ? 0 : 2) + (v1.is_null() ? 0 : 1));
        if (v1.is_null()) {
            for (const Text& t : {c.get_Song(), c.get_Artist(), c.get_Album(), c.get_Year(), c.get_Comment(),
                                  c.get_Genre()})
                EXPECT_EQ(t, Text());
            EXPECT_EQ(c.get_Track(), 0);
            continue;
        }
        EXPECT_EQ(c.get_Song(), text(v1["title"]));
        EXPECT_EQ(c.get_Artist(), text(v1["artist"]));
        EXPECT_EQ(c.get_Album(), text(v1["album"]));
        EXPECT_EQ(c.get_Year(), text(v1["year"]));
        EXPECT_EQ(c.get_Comment(), text(v1["comment"]));
        EXPECT_EQ(c.get_Track(), v1["track"].get<int>());
        // Genre numbers 126 to 255 name no genre in the control's table; below
        // that both tables agree for the genres these files use.
        const int genre = v1["genre"].is_null() ? 255 : v1["genre"].get<int>();
        EXPECT_EQ(c.get_Genre(), genre < 126 ? text(v1["genre_name"]) : Text()) << "genre " << genre;
    }
}

TEST_F(PeerToolFiles, Id3v2FramesAsMutagenReadsThem) {
    for (const Json& file : manifest_) {
        SCOPED_TRACE(file["file"].get<std::string>() + " by " + file["tool"].get<std::string>());
        ReadFile read(file["file"]);
        const Tavrix& c = read.control;

        // The control's routing: text and URL frames under their ID; TXXX,
        // WXXX and IPLS only in Latin-1 (encoding 0), a text frame in another
        // encoding with an empty value; UFID and MCDI as they stand; the rest
        // (COMM, PRIV ...) in no list. A later IPLS replaces an earlier one.
        Entries text, userText, ufid, link, userLink, people;
        std::string mcdi;
        if (!file["id3v2"].is_null()) {
            for (const Json& f : file["id3v2"]["frames"]) {
                const std::string id = f["id"];
                const std::string kind = f["kind"];
                const bool latin1 = f.value("encoding", 0) == 0;
                if (kind == "text" && among(kTextFrameIds, id))
                    text.emplace_back(ascii(id), latin1 ? fromUtf8(f["text"].get<std::string>()) : Text());
                else if (kind == "user" && latin1)
                    (id == "TXXX" ? userText : userLink)
                        .emplace_back(fromUtf8(f["desc"].get<std::string>()), fromUtf8(f["value"].get<std::string>()));
                else if (kind == "url" && among(kLinkFrameIds, id))
                    link.emplace_back(ascii(id), fromUtf8(f["url"].get<std::string>()));
                else if (kind == "ufid")
                    ufid.emplace_back(fromUtf8(f["owner"].get<std::string>()), fromUtf8(f["data"].get<std::string>()));
                else if (kind == "people" && latin1) {
                    people.clear();
                    for (const Json& pair : f["people"])
                        people.emplace_back(fromUtf8(pair[0].get<std::string>()), fromUtf8(pair[1].get<std::string>()));
                } else if (kind == "mcdi")
                    mcdi = f["data"];
            }
        }
        EXPECT_EQ(listed(c, &Tavrix::TextFrameNum, &Tavrix::TextFrameName, &Tavrix::TextFrame, true), text);
        EXPECT_EQ(listed(c, &Tavrix::UDTextFrameNum, &Tavrix::UDTextFrameDescription, &Tavrix::UDTextFrame, true),
                  userText);
        EXPECT_EQ(listed(c, &Tavrix::UFIDNum, &Tavrix::UFIDURL, &Tavrix::UFID, false), ufid);
        EXPECT_EQ(listed(c, &Tavrix::LinkFrameNum, &Tavrix::LinkFrameName, &Tavrix::LinkFrame, true), link);
        EXPECT_EQ(listed(c, &Tavrix::UDLinkFrameNum, &Tavrix::UDLinkFrameDescription, &Tavrix::UDLinkFrame, true),
                  userLink);
        EXPECT_EQ(listed(c, &Tavrix::InvolvedPeopleNum, &Tavrix::InvolvedPeopleInvolvement, &Tavrix::InvolvedPeople,
                         false),
                  people);
        EXPECT_EQ(c.MCDI(), fromUtf8(mcdi));
    }
}

TEST_F(PeerToolFiles, MpegHeaderAsMutagenReadsIt) {
    for (const Json& file : manifest_) {
        SCOPED_TRACE(file["file"].get<std::string>() + " (" + file["audio"].get<std::string>() + ")");
        ReadFile read(file["file"]);
        const Tavrix& c = read.control;
        const Json& mpeg = file["mpeg"];
        const double version = mpeg["version"];
        // MPEG 2.5 reads as MPEG 2: a whole number cannot say 2.5.
        EXPECT_EQ(c.get_MPEGVersion(), version == 1 ? 1 : 2);
        EXPECT_EQ(c.get_Layer(), mpeg["layer"].get<int>());
        EXPECT_EQ(c.get_Frequency(), mpeg["sample_rate"].get<int>());
        EXPECT_EQ(c.get_Mode(), mpeg["mode"].get<int>());
        // mutagen derives the bitrate of a file with a LAME Info frame from the
        // byte count of the stream; the control reads the first header's. Both
        // are compared in whole kilobits per second.
        EXPECT_EQ(c.get_Bitrate(), std::lround(mpeg["bitrate"].get<double>() / 1000));

        // mutagen does not read these header bits: they are held against what
        // lame was told to write.
        const Json& lame = file["lame"];
        EXPECT_EQ(c.get_Copyright() != VFalse, lame["copyright"].get<bool>());
        EXPECT_EQ(c.get_Original() != VFalse, lame["original"].get<bool>());
        constexpr std::array<Long, 4> kEmphasisOfBits{emphasisNone, emphasis5015ms, emphasisNone, emphasisCCITTj17};
        EXPECT_EQ(c.get_Emphasis(), kEmphasisOfBits[lame["emphasis"].get<std::size_t>()]);
        EXPECT_EQ(c.get_PrivateBit(), VFalse);

        // Length counts the frames of lame's Info frame, the encoder's delay
        // and padding included, which mutagen takes off: within a second.
        EXPECT_NEAR(c.get_Length(), mpeg["length"].get<double>(), 1.0);
    }
}

}  // namespace
}  // namespace tavrix
