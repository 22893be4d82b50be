// Writes the folder that the release's examples walk, and what they must
// print for it, at build time:
//   tavrix_release_fixtures FOLDER
// FOLDER/music: a tagged file, an ID3v1-only file, a file too short for any
// tag, and below it live/ with an untagged file and one with an ID3v2.4 tag,
// beside a text file the examples pass over. FOLDER/expected.txt: their
// output, made from the values written here, the genre numbers' names and
// the playing time as the header's bitrate gives it; expected-events.txt the
// same with the Error events that an example hearing them prints.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/program_arguments.h"
#include "fixtures/tag_builder.h"

namespace {

using namespace std::string_literals;
using tavrix::fixtures::Bytes;
using tavrix::fixtures::Id3v1Fields;
using tavrix::fixtures::TagBuilder;

struct Audio {
    std::uint32_t header;
    std::size_t frameLength, frames;
    const char* shown;  // "MPEG 1 layer 3, 128 kbit/s, 44100 Hz, joint stereo"
    int bitrate;        // kbit/s
};

// MPEG 1 layer III, 128 kbit/s, 44.1 kHz, joint stereo.
constexpr Audio kJointStereo{0xFFFB9064, 417, 116, "MPEG 1 layer 3, 128 kbit/s, 44100 Hz, joint stereo", 128};
// MPEG 2 layer III, 64 kbit/s, 22.05 kHz, mono.
constexpr Audio kMono{0xFFF380C4, 208, 192, "MPEG 2 layer 3, 64 kbit/s, 22050 Hz, mono", 64};
// MPEG 1 layer II, 192 kbit/s, 48 kHz, stereo.
constexpr Audio kStereo{0xFFFDA408, 576, 84, "MPEG 1 layer 2, 192 kbit/s, 48000 Hz, stereo", 192};

// The playing time in whole seconds: the bytes from the first audio frame to
// the end of the file over the bitrate's bytes a second, rounded to even.
long seconds(std::size_t fileBytes, std::size_t audioStart, int bitrate) {
    return std::lrint(static_cast<double>(fileBytes - audioStart) / (bitrate * 125.467391304348));
}

std::vector<std::string> id3v1Lines(const Id3v1Fields& f, const char* genreName) {
    std::vector<std::string> lines;
    const auto field = [&](const char* label, const std::string& value) {
        if (!value.empty()) lines.push_back("  "s + label + ": " + value);
    };
    field("Song", f.song);
    field("Artist", f.artist);
    field("Album", f.album);
    field("Year", f.year);
    field("Comment", f.comment);
    if (f.track > 0) field("Track", std::to_string(f.track));
    field("Genre", genreName);
    return lines;
}

struct Written {
    std::string shown;  // the path as the examples print it
    std::vector<std::string> lines;
    std::vector<int> events = {};  // the Error events its Read raises
};

bool write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = tavrix::fixtures::programArguments(argc, argv, 1, "tavrix_release_fixtures FOLDER");
    if (!arguments) return 2;
    const std::filesystem::path folder = arguments->front();
    const std::filesystem::path music = folder / "music";
    std::filesystem::remove_all(music);
    std::filesystem::create_directories(music / "live");
    bool ok = true;
    std::vector<Written> written;  // in the order the examples walk them

    {
        const Id3v1Fields v1{.song = "Night Drive", .artist = "Nadia Vell", .album = "Coastlines", .year = "2001",
                             .comment = "First take", .track = 3, .genre = 17};
        const std::vector<std::pair<std::string, std::string>> frames = {
            {"TIT2", "Night Drive"}, {"TPE1", "Nadia Vell"}, {"TALB", "Coastlines"}, {"TYER", "2001"},
            {"TCON", "(17)"}};
        TagBuilder tag;
        tag.v23();
        for (const auto& [id, text] : frames) tag.frame(id, "\0"s + text);
        const Bytes withoutAudio = tag.bytes();
        const std::size_t audioStart = withoutAudio.size();
        const Bytes bytes = tag.audioFrames(kJointStereo.frames, kJointStereo.header).id3v1(v1).bytes();
        ok = write(music / "Nadia Vell - Night Drive.mp3", bytes) && ok;
        Written w{"Nadia Vell - Night Drive.mp3", {"  Tags: ID3v1 and ID3v2"}};
        for (const std::string& line : id3v1Lines(v1, "Rock")) w.lines.push_back(line);
        for (const auto& [id, text] : frames)
            w.lines.push_back("  " + id + ": " + text + (id == "TCON" ? " = Rock" : ""));
        w.lines.push_back("  Audio: "s + kJointStereo.shown + ", " +
                          std::to_string(seconds(bytes.size(), audioStart, kJointStereo.bitrate)) + " s");
        written.push_back(w);
    }
    {
        const Id3v1Fields v1{.song = "Harbour Lights", .artist = "The Quay Trio", .album = "Late Sets",
                             .year = "1999", .comment = "Recorded live", .track = 0, .genre = 8};
        const Bytes bytes = TagBuilder().audioFrames(kMono.frames, kMono.header).id3v1(v1).bytes();
        ok = write(music / "old.mp3", bytes) && ok;
        Written w{"old.mp3", {"  Tags: ID3v1"}};
        for (const std::string& line : id3v1Lines(v1, "Jazz")) w.lines.push_back(line);
        w.lines.push_back("  Audio: "s + kMono.shown + ", " + std::to_string(seconds(bytes.size(), 0, kMono.bitrate)) +
                          " s");
        written.push_back(w);
    }
    // Under the 128 bytes of an ID3v1 tag.
    ok = write(music / "short.mp3", Bytes(57, 0)) && ok;
    written.push_back({"short.mp3", {"  Error 63: Bad record number"}});
    ok = write(music / "notes.txt", tavrix::fixtures::bytesOf("not audio\n")) && ok;
    {
        const Bytes bytes = TagBuilder().audioFrames(kStereo.frames, kStereo.header).bytes();
        ok = write(music / "live" / "untagged.MP3", bytes) && ok;
        written.push_back({"live\\untagged.MP3",
                           {"  Tags: none", "  Audio: "s + kStereo.shown + ", " +
                                                std::to_string(seconds(bytes.size(), 0, kStereo.bitrate)) + " s"}});
    }
    // An ID3v2.4 tag: Read passes over its frames and reads the audio behind it.
    {
        TagBuilder tag;
        tag.id3v2(4).frame("TIT2", "\0Other"s);
        const std::size_t audioStart = tag.bytes().size();
        const Bytes bytes = tag.audioFrames(8, kJointStereo.header).bytes();
        ok = write(music / "live" / "v24.mp3", bytes) && ok;
        const long length = seconds(bytes.size(), audioStart, kJointStereo.bitrate);
        const std::string audio = "  Audio: "s + kJointStereo.shown + ", " + std::to_string(length) + " s";
        written.push_back({"live\\v24.mp3", {"  Tags: ID3v2", audio}, {100}});
    }

    std::ofstream expected(folder / "expected.txt", std::ios::binary);
    std::ofstream expectedEvents(folder / "expected-events.txt", std::ios::binary);
    for (const Written& w : written) {
        expected << w.shown << '\n';
        expectedEvents << w.shown << '\n';
        // Raised during Read, before anything of the file is printed.
        for (const int event : w.events) expectedEvents << "  Error event " << event << '\n';
        for (const std::string& line : w.lines) {
            expected << line << '\n';
            expectedEvents << line << '\n';
        }
    }
    // The first file's song and artist, for the check of a registration for
    // the user alone.
    std::ofstream(folder / "user-expected.txt", std::ios::binary) << "Night Drive\nNadia Vell\n";
    return ok && expected && expectedEvents ? 0 : 1;
}
