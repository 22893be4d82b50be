// Writes the files that the Python suite reads with the module and with the
// command, one for each kind of tag, picture, audio header and failure.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/program_arguments.h"
#include "fixtures/tag_builder.h"

using namespace tavrix::fixtures;
using namespace std::string_literals;

// Returns 2 before touching the disk when the arguments do not fit, and 0 once the list has been
// written. Each file is built in memory first, so the table below is the whole description of the
// fixtures.
int main(int argc, char** argv) {
    const auto folder = programArguments(argc, argv, 1, "make_fixtures DIR");
    if (!folder) return 2;
    const std::filesystem::path dir = folder->front();
    // Makes missing parent folders too and accepts a folder that exists already. It throws when it
    // cannot, before anything is written.
    std::filesystem::create_directories(dir);
    const Id3v1Fields v1{.song = "Song", .artist = "Artist", .album = "Album", .year = "2001",
                         .comment = "Comment", .track = 5, .genre = 17};
    // The values try the trimming of ID3v1 fields: blanks on both sides, an album of one blank,
    // and a comment with text behind its zero bytes. The s suffix keeps all 7 bytes of that
    // comment; a plain literal would end at "note".
    const Id3v1Fields blanks{.song = "  Song  ", .artist = "Artist ", .album = " ", .year = "99 ",
                             .comment = "note\0\0x"s, .track = 0, .genre = 200};
    // Only the 8 bytes of the PNG signature, with no image behind them: enough to be taken for a
    // PNG, not enough to be decoded.
    const Bytes png = bytesOf("\x89PNG\r\n\x1a\n"s);
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"v1.mp3", TagBuilder().audioFrames(3).id3v1(v1).bytes()},
        {"v1-blanks.mp3", TagBuilder().audioFrames(2).id3v1(blanks).bytes()},
        {"v1-latin1.mp3", TagBuilder().audioFrames(1).id3v1({.song = "Caf\xE9 \x80\x9F", .artist = "\xFF"}).bytes()},
        {"no-tags.mp3", TagBuilder().audioFrames(4).bytes()},
        {"frames.mp3", TagBuilder().v23().frame("TIT2", "\0Title\0"s).frame("TPE1", "\0Band"s)
             .frame("TCON", "\0(17)Indie"s).frame("TXXX", "\0mood\0calm"s).frame("TXXX", "\0\0"s)
             .frame("UFID", "http://ids\0id-1"s).frame("WOAR", "http://artist"s).frame("WCOM", "http://shop"s)
             .frame("WXXX", "\0home\0http://home"s).frame("IPLS", "\0producer\0A. Keel\0mixing\0B. Stern\0"s)
             .frame("MCDI", "\1\2\0\xFF"s).frame("COMM", "\0engxx\0y"s).padding(64).audioFrames(2).id3v1(v1).bytes()},
        {"two-mcdi.mp3", TagBuilder().v23().frame("MCDI", "first"s).frame("MCDI", "second"s).padding(8)
             .audioFrames(1).bytes()},
        {"pictures.mp3", TagBuilder().v23().frame("APIC", apicData("image/bmp", 3, "front", bmpPicture(24, 16)))
             .frame("APIC", apicData("image/bmp", 4, "back", bmpPicture(8, 8))).frame("TALB", "\0Covers"s)
             .padding(16).audioFrames(1).id3v1(v1).bytes()},
        {"picture-decoder.mp3", TagBuilder().v23().frame("APIC", apicData("image/png", 3, "no image", png))
             .audioFrames(1).bytes()},
        {"picture-unknown-type.mp3", TagBuilder().v23().frame("APIC", apicData("image/xyz", 3, "d", Bytes(40, 1)))
             .frame("TALB", "\0x"s).padding(5).audioFrames(1).bytes()},
        {"picture-slot-21.mp3", TagBuilder().v23().frame("APIC", apicData("image/png", 21, "", png)).audioFrames(1).bytes()},
        {"picture-unreadable.mp3", TagBuilder().v23().frame("APIC", apicData("image/bmp", 3, "bad", Bytes(30, 7)))
             .audioFrames(1).bytes()},
        {"mpeg2-mono.mp3", TagBuilder().v23().frame("TIT2", "\0x"s).padding(245).audio(mpegFrame(0xFFF3B0C4, 500))
             .id3v1(v1).bytes()},
        {"mpeg1-flags.mp3", TagBuilder().audioFrames(6, 0xFFFB92CD).id3v1(v1).bytes()},
        {"no-audio.mp3", TagBuilder().v23().frame("TIT2", "\0x"s).tail(Bytes(300, 0)).id3v1(v1).bytes()},
        {"v24.mp3", TagBuilder().id3v2(4).padding(10).audioFrames(1).id3v1(v1).bytes()},
        {"unsync.mp3", TagBuilder().id3v2(3, 0, 0x80).padding(10).audioFrames(1).bytes()},
        {"short.mp3", Bytes(57, 0xFF)},
        {"empty.mp3", Bytes()},
        {"tag-past-end.mp3", TagBuilder().v23().declaredSize(100).frame("TIT2", "\0a"s).frameWithSize("TALB", 500,
             bytesOf("\0b"s)).bytes()},
        {"txxx-without-zero.mp3", TagBuilder().v23().frame("TXXX", "\0no zero"s).audioFrames(1).bytes()},
        {"caf\xE9.mp3", TagBuilder().audioFrames(1).id3v1(v1).bytes()},
    };
    // On POSIX a path keeps the bytes of a name as they are, so the 0xE9 in the last name is
    // passed on as that single byte, which is not valid UTF-8.
    for (const auto& [name, bytes] : files) writeFile((dir / name).string(), bytes);
    return 0;
}
