// Makes the files that tavrix.exe and the Linux host read side by side:
//   make_host_files OUTPUT_FOLDER PICTURE_FOLDER
// The picture folder holds pictures in formats the system's loader reads
// (pic.gif, pic.jpg), made with GraphicsMagick.
#include <string>

#include "fixtures/picture_builder.h"
#include "fixtures/program_arguments.h"
#include "fixtures/tag_builder.h"

using namespace tavrix::fixtures;
using namespace std::string_literals;

int main(int argc, char** argv) {
    const auto folders = programArguments(argc, argv, 2, "make_host_files OUTPUT_FOLDER PICTURE_FOLDER");
    if (!folders) return 2;
    const std::string out = (*folders)[0] + "/";
    const std::string pictures = (*folders)[1] + "/";

    // Every frame kind of the lists, MCDI and pictures in three slots, one of
    // them with a description in the code page's upper half; an image type
    // that no loader takes gives a notice.
    TagBuilder()
        .v23()
        .frame("TIT2", "\0Full Tag\0"s)
        .frame("TPE1", "\0Caf\xe9 Band"s)
        .frame("TCON", "\0(17)(RX)Indie"s)
        .frame("TRCK", "\0" "7/9"s)
        .listFrames({.identifier = "id-0042", .link = "http://tavrix.example/artist"})
        .frame("TXXX", "\0tempo\0slow"s)  // second in its list, as the link below is in its own
        .frame("WCOM", "http://tavrix.example/shop"s)
        .frame("MCDI", "\x01\x00\x02\xff"s)
        .frame("APIC", apicData("image/bmp", 3, "front cover", bmpPicture(12, 9)))
        .frame("APIC", apicData("image/gif", 4, "back \xe9t\xe9", readFile(pictures + "pic.gif")))
        .frame("APIC", apicData("image/jpeg", 0, "", readFile(pictures + "pic.jpg")))
        .frame("APIC", apicData("image/xyz", 5, "unknown", bmpPicture(2, 2)))
        .padding(64)
        .audioFrames(20)
        .id3v1({.song = "Full Tag", .artist = "Caf\xe9 Band", .album = "Side by Side", .year = "2026",
                .comment = "both hosts", .track = 7, .genre = 17})
        .writeTo(out + "full.mp3");

    // The covers taggers write, PNG in each layout and TIFF, one a slot from
    // slot 1 on, and a type no loader takes in capitals and in lower case:
    // the same slots, sizes and pixels on both hosts.
    TagBuilder covers;
    covers.v23().frame("TIT2", "\0Covers"s);
    std::uint8_t slot = 1;
    for (const CoverPicture& cover : coverPictures())
        covers.frame("APIC", apicData(cover.mimeType, slot++, cover.name, cover.bytes));
    covers.frame("APIC", apicData("image/JPEG", slot, "capitals", readFile(pictures + "pic.jpg")));
    covers.frame("APIC", apicData("image/WEBP", ++slot, "webp", bmpPicture(2, 2)));
    covers.audioFrames(4).writeTo(out + "covers.mp3");

    // ID3v1 alone, its fields padded with blanks and NULs for the trimming.
    TagBuilder()
        .audioFrames(5, 0xFFF3A4C4)  // MPEG 2 Layer III
        .id3v1({.song = "  Spaced Song  ", .artist = "Artist\xe9", .album = "", .year = "1999",
                .comment = "a thirty byte comment, filled!", .track = 0, .genre = 80})
        .writeTo(out + "v1.mp3");

    // Tags whose frames Read passes over: another version, unsynchronisation.
    TagBuilder().id3v2(4).frame("TIT2", "\0Four"s).audioFrames(2).writeTo(out + "v24.mp3");
    TagBuilder().id3v2(3, 0, 0x80).frame("TIT2", "\0Unsynchronised"s).audioFrames(2).writeTo(out + "unsync.mp3");

    // Too short for an ID3v1 tag: Read fails with the detail of where.
    writeFile(out + "short.mp3", Bytes(57, 0));
    return 0;
}
