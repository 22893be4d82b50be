// Files made as people's files are made, by the encoders and taggers of
// Debian's packages (make_peer_files.py), read by a host of the control and
// by mutagen: the two agree in every field the control covers. Each test
// lists its disagreements, one line a file and field, mutagen's value first.
//
// The host is the command, `tavrix read --json`, this build's unless
// TAVRIX_PEER_HOST names another program (tavrix.exe), run through
// TAVRIX_PEER_LAUNCHER when that is set (Wine): the Windows builds hold their
// host to the same files with this program (tests/windows/cli).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "crosscheck/peer_files.h"
#include "state/tavrix_state.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using Json = nlohmann::json;

std::string missingPeerTool() {
    std::string missing = test::missingProgram({"lame", "sox", "ffmpeg", "eyeD3", "id3v2", "mid3v2", "gm"});
    if (missing.empty() && !test::haveMutagen()) missing = "python3-mutagen";
    return missing;
}

std::vector<std::string> peerHost() {
    std::vector<std::string> host;
    if (const char* launcher = std::getenv("TAVRIX_PEER_LAUNCHER"); launcher && *launcher) host.push_back(launcher);
    const char* program = std::getenv("TAVRIX_PEER_HOST");
    host.push_back(program && *program ? program : TAVRIX_CLI);
    return host;
}

// The host's report of each file, in the order given, read in the files'
// folder under their names; an empty list and the reason when it failed.
std::vector<Json> readWithHost(const std::string& dir, const std::vector<std::string>& files, std::string& problem) {
    test::ScratchDir scratch;
    const std::string out = scratch.file("reports.jsonl"), err = scratch.file("errors.txt");
    // Into files, not pipes: the Wine server that a Windows host starts
    // inherits them and outlives the host by seconds.
    std::vector<std::string> argv{"/bin/sh", "-c",
                                  "cd \"$1\" && out=$2 err=$3 && shift 3 && exec \"$@\" >\"$out\" 2>\"$err\"", "sh",
                                  dir, out, err};
    for (const std::string& part : peerHost()) argv.push_back(part);
    argv.insert(argv.end(), {"read", "--json"});
    argv.insert(argv.end(), files.begin(), files.end());
    const auto run = test::runProcess(argv);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Json> reports;
    for (const std::string& line : test::linesOf(text.str())) reports.push_back(Json::parse(line, nullptr, false));
    if (reports.size() != files.size() ||
        std::any_of(reports.begin(), reports.end(), [](const Json& r) { return r.is_discarded(); })) {
        std::ifstream errors(err);
        std::stringstream said;
        said << errors.rdbuf();
        problem = "the host (exit status " + std::to_string(run.status) + ") printed " +
                  std::to_string(reports.size()) + " reports for " + std::to_string(files.size()) +
                  " files: " + said.str() + run.err;
        reports.clear();
    }
    return reports;
}

class PeerFiles : public test::PeerSuite<PeerFiles> {
public:
    static const char* script() { return "make_peer_files.py"; }
    static std::string missing() { return missingPeerTool(); }

    static void SetUpTestSuite() {
        PeerSuite::SetUpTestSuite();
        if (!missing_.empty() || manifest_.empty()) return;
        std::vector<std::string> files;
        for (const Json& file : manifest_) files.push_back(file["file"]);
        reports_ = readWithHost(dir_, files, hostProblem_);
    }

protected:
    void SetUp() override {
        PeerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(hostProblem_.empty()) << hostProblem_;
    }

    // Each file's manifest entry with the host's report of it.
    template <class Check>
    static void forEachFile(Check check) {
        for (std::size_t i = 0; i < manifest_.size(); ++i) check(manifest_[i], reports_[i]);
    }

    static inline std::vector<Json> reports_;
    static inline std::string hostProblem_;
};

std::string fileName(const Json& file) { return file["file"]; }
std::string withAudio(const Json& file) { return fileName(file) + " (" + file["audio"].get<std::string>() + ")"; }

// The control reads the frames of an ID3v2.3 tag without unsynchronisation;
// of any other tag it reads only the header, raises its Error event and goes
// on to the audio and the ID3v1 tag.
bool framesRead(const Json& file) {
    const Json& v2 = file["id3v2"];
    return !v2.is_null() && v2["version"][1] == 3 && !v2["unsynchronised"].get<bool>();
}

// The report's lists of Label and Value as pairs.
std::vector<Json> pairs(const Json& entries) {
    std::vector<Json> out;
    for (const Json& e : entries) out.push_back(Json::array({e["Label"], e["Value"]}));
    return out;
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
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(PeerFiles, HaveTagAndId3v1FieldsAgreeWithMutagen) {
    test::Disagreements found;
    forEachFile([&](const Json& file, const Json& r) {
        const std::string where = fileName(file);
        const Json& v1 = file["id3v1"];
        // Both tags count, whatever the ID3v2 tag's version.
        found.expect(where, "HaveTag", (file["id3v2"].is_null() ? tagNone : tagID3v2) + (v1.is_null() ? 0 : 1),
                     r["HaveTag"]);
        // mutagen's own reading of the ID3v1 tag: each field up to its first
        // zero byte, without the blanks around it (Trim is True).
        const auto field = [&](const char* key) { return v1.is_null() ? Json("") : v1[key]; };
        found.expect(where, "Song", field("title"), r["Song"]);
        found.expect(where, "Artist", field("artist"), r["Artist"]);
        found.expect(where, "Album", field("album"), r["Album"]);
        found.expect(where, "Year", field("year"), r["Year"]);
        found.expect(where, "Comment", field("comment"), r["Comment"]);
        found.expect(where, "Track", v1.is_null() ? Json(0) : v1["track"], r["Track"]);
        // The control names genres 0 to 125 only, six of them in the
        // spelling of its own list.
        std::string genre;
        if (!v1.is_null() && !v1["genre"].is_null() && v1["genre"].get<int>() < 126) {
            const auto other = test::kGenresSpelledOtherwise.find(v1["genre"].get<int>());
            genre = other == test::kGenresSpelledOtherwise.end() ? v1["genre_name"].get<std::string>()
                                                                 : other->second.first;
        }
        found.expect(where, "Genre", genre, r["Genre"]);
    });
    found.report();
}

TEST_F(PeerFiles, FrameListsAgreeWithMutagen) {
    test::Disagreements found;
    forEachFile([&](const Json& file, const Json& r) {
        // The routing: a text frame under its ID, its value the first string,
        // in Latin-1 or UTF-16 (encodings 0 and 1), empty in another; TXXX,
        // WXXX and IPLS in those two encodings alone; URL link frames, UFID
        // and MCDI as they stand (UFID's identifier and MCDI are binary);
        // the rest (COMM, PRIV, APIC ...) in no list. A later IPLS replaces
        // an earlier one.
        std::vector<Json> text, userText, ufid, link, userLink, people;
        Json mcdi = "";
        if (framesRead(file)) {
            for (const Json& f : file["id3v2"]["frames"]) {
                const std::string id = f["id"];
                const std::string kind = f["kind"];
                const bool decoded = f.value("encoding", 0) <= 1;
                if (kind == "text" && among(kTextFrameIds, id))
                    text.push_back(Json::array({id, decoded ? f["text"] : Json("")}));
                else if (kind == "user" && decoded)
                    (id == "TXXX" ? userText : userLink).push_back(Json::array({f["desc"], f["value"]}));
                else if (kind == "url" && among(kLinkFrameIds, id))
                    link.push_back(Json::array({id, f["url"]}));
                else if (kind == "ufid")
                    ufid.push_back(Json::array({f["owner"], f["data"]}));
                else if (kind == "people" && decoded) {
                    people.clear();
                    for (const Json& pair : f["people"]) people.push_back(pair);
                } else if (kind == "mcdi")
                    mcdi = f["data"];
            }
        }
        const std::string where = fileName(file);
        found.list(where, "TextFrames", text, pairs(r["TextFrames"]));
        found.list(where, "UDTextFrames", userText, pairs(r["UDTextFrames"]));
        found.list(where, "UFIDFrames", ufid, pairs(r["UFIDFrames"]));
        found.list(where, "LinkFrames", link, pairs(r["LinkFrames"]));
        found.list(where, "UDLinkFrames", userLink, pairs(r["UDLinkFrames"]));
        found.list(where, "InvolvedPeopleList", people, pairs(r["InvolvedPeopleList"]));
        found.expect(where, "MCDI", mcdi, r["MCDI"]);
    });
    found.report();
}

TEST_F(PeerFiles, PicturesAgreeWithMutagenAndGraphicsMagick) {
    test::Disagreements found;
    forEachFile([&](const Json& file, const Json& r) {
        // Each cover in the slot of its picture type, a later one of the
        // same type in place of an earlier; its description as mutagen reads
        // it, its size as GraphicsMagick identifies the cover's bytes. A slot
        // with neither a picture nor a description is not listed.
        std::map<int, Json> slots;
        if (framesRead(file))
            for (const Json& f : file["id3v2"]["frames"])
                if (f["kind"] == "picture") {
                    const int slot = f["type"];
                    slots[slot] = Json::array({slot, f["desc"], f["width"], f["height"]});
                }
        std::vector<Json> listed;
        for (const auto& [slot, picture] : slots) listed.push_back(picture);
        std::vector<Json> got;
        for (const Json& p : r["Pictures"])
            got.push_back(Json::array({p["PictureID"], p["Description"], p["Width"], p["Height"]}));
        const std::string where = fileName(file);
        // Every cover's type is one that a loader takes: no message box.
        found.expect(where, "Messages", Json::array(), r["Messages"]);
        found.list(where, "Pictures [slot, description, width, height]", listed, got);
    });
    found.report();
}

TEST_F(PeerFiles, MpegHeaderAgreesWithMutagen) {
    test::Disagreements found;
    forEachFile([&](const Json& file, const Json& r) {
        const Json& mpeg = file["mpeg"];
        const std::string where = withAudio(file);
        // MPEG 2.5 reads as MPEG 2: a whole number cannot say 2.5. Its
        // frequencies are its own.
        found.expect(where, "MPEGVersion", mpeg["version"].get<double>() == 1 ? 1 : 2, r["MPEGVersion"]);
        found.expect(where, "Layer", mpeg["layer"], r["Layer"]);
        found.expect(where, "Frequency", mpeg["sample_rate"], r["Frequency"]);
        found.expect(where, "Mode", mpeg["mode"], r["Mode"]);
        // The bits mutagen does not report, from the header where mutagen
        // found the audio to begin.
        found.expect(where, "PrivateBit", mpeg["private"], r["PrivateBit"]);
        found.expect(where, "Copyright", mpeg["copyright"], r["Copyright"]);
        found.expect(where, "Original", mpeg["original"], r["Original"]);
        constexpr std::array<int, 4> kEmphasisOfBits{emphasisNone, emphasis5015ms, emphasisNone, emphasisCCITTj17};
        found.expect(where, "Emphasis", kEmphasisOfBits[mpeg["emphasis"].get<std::size_t>()], r["Emphasis"]);
        // A Xing or VBRI frame that counts the frames and bytes gives the
        // average bitrate, within 1 kbit/s of mutagen's; an Info frame marks
        // a constant bitrate, and without either the first header's stands.
        const Json& vbr = mpeg["vbr_header"];
        if (vbr.is_object() && vbr["kind"] != "Info" && vbr["frames"].get<long>() > 0 && vbr["bytes"].get<long>() > 0)
            found.within(where, "Bitrate (average)", mpeg["bitrate"].get<double>() / 1000, r["Bitrate"], 1.0);
        else
            found.expect(where, "Bitrate", mpeg["header_bitrate"].get<int>() / 1000, r["Bitrate"]);
    });
    found.report();
}

TEST_F(PeerFiles, PlayingTimeAgreesWithMutagen) {
    test::Disagreements found;
    forEachFile([&](const Json& file, const Json& r) {
        // Whole seconds, within one of mutagen's playing time (which leaves
        // out the encoder's delay and padding that a LAME frame gives).
        found.within(withAudio(file), "Length", file["mpeg"]["length"].get<double>(), r["Length"], 1.0);
    });
    found.report();
}

TEST_F(PeerFiles, OnlyTagsOfAnotherVersionRaiseAnEventAndNoReadFails) {
    test::Disagreements found;
    forEachFile([&](const Json& file, const Json& r) {
        const Json& v2 = file["id3v2"];
        Json events = Json::array();
        if (!v2.is_null() && v2["version"][1] != 3)
            events.push_back(100);
        else if (!v2.is_null() && v2["unsynchronised"].get<bool>())
            events.push_back(101);
        const std::string where = fileName(file);
        found.expect(where, "Events", events, r["Events"]);
        found.expect(where, "Error", Json(), r.value("Error", Json()));
    });
    found.report();
}

}  // namespace
}  // namespace tavrix
