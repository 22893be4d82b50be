// Makes the demo file that `tavrix read` reads when it is given no file: a
// second of silent MPEG 1 Layer III audio with an ID3v2.3 tag (a cover picture
// among its frames) and an ID3v1.1 tag.
#include "fixtures/program_arguments.h"
#include "fixtures/tag_builder.h"

using namespace tavrix::fixtures;

int main(int argc, char** argv) {
    const auto output = programArguments(argc, argv, 1, "make_demo OUTPUT");
    if (!output) return 2;
    using namespace std::string_literals;
    TagBuilder()
        .v23()
        .frame("TIT2", "\0Morning Tide"s)
        .frame("TPE1", "\0The Harbour Lights"s)
        .frame("TALB", "\0Demo Recordings"s)
        .frame("TYER", "\0" "2026"s)
        .frame("TRCK", "\0" "3/12"s)
        .frame("TCON", "\0(17)Indie"s)
        .listFrames({.identifier = "demo-0001", .link = "http://tavrix.example/harbour-lights",
                     .userLinkLabel = "home page"})
        .frame("APIC", apicData("image/bmp", 3, "front cover", bmpPicture(32, 32)))
        .padding(256)
        .audioFrames(38)
        .id3v1({.song = "Morning Tide", .artist = "The Harbour Lights", .album = "Demo Recordings",
                .year = "2026", .comment = "Made by Tavrix", .track = 3, .genre = 17})
        .writeTo(output->front());
    return 0;
}
