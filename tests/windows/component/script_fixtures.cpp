// Writes the files that the scripts read, at build time:
//   tavrix_component_script_fixtures FOLDER
// tagged.mp3: an ID3v2.3 tag with one text frame, MPEG audio and an ID3v1.1
// tag; v24.mp3: an ID3v2.4 tag, which Read reports through its Error event;
// webp-cover.mp3: a cover of a type that no loader takes, and an ID3v1 tag;
// hostile/: the hostile files of the fixture builder, with the outcome of
// each that decides its own in hostile-expected.txt.
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/hostile_files.h"
#include "fixtures/program_arguments.h"
#include "fixtures/tag_builder.h"

namespace {

bool write(const std::string& path, const tavrix::fixtures::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace std::string_literals;
    using tavrix::fixtures::TagBuilder;
    const auto arguments =
        tavrix::fixtures::programArguments(argc, argv, 1, "tavrix_component_script_fixtures FOLDER");
    if (!arguments) return 2;
    const std::string folder = arguments->front();
    // MPEG 1 layer III at 128 kbit/s, 44.1 kHz, joint stereo.
    const auto tagged = TagBuilder()
                            .v23()
                            .frame("TCON", "\0(17)(6)"s)
                            .audioFrames(4, 0xFFFB9064)
                            .id3v1({.song = "Song", .artist = "Artist", .album = "Album", .year = "2001",
                                    .comment = "Comment", .track = 7, .genre = 17})
                            .bytes();
    const auto v24 = TagBuilder().id3v2(4).frame("TIT2", "\0T"s).audioFrames(2).bytes();
    const auto webpCover = TagBuilder()
                               .v23()
                               .frame("APIC", tavrix::fixtures::apicData("image/webp", 3, "Front",
                                                                         tavrix::fixtures::bytesOf("RIFF\0\0\0\0WEBP"s)))
                               .audioFrames(2)
                               .id3v1({.song = "Webp cover", .artist = "", .album = "", .year = "", .comment = "",
                                       .track = 1, .genre = 17})
                               .bytes();
    bool written = write(folder + "/tagged.mp3", tagged) && write(folder + "/v24.mp3", v24) &&
                   write(folder + "/webp-cover.mp3", webpCover);
    std::filesystem::remove_all(folder + "/hostile");
    std::filesystem::create_directories(folder + "/hostile");
    std::ofstream expected(folder + "/hostile-expected.txt");
    for (const tavrix::fixtures::HostileFile& file : tavrix::fixtures::hostileFiles()) {
        written = write(folder + "/hostile/" + file.name, file.bytes) && written;
        if (file.windowsError) expected << file.name << ' ' << *file.windowsError << '\n';
    }
    return written && expected ? 0 : 1;
}
