// Writes the seed corpora of the fuzz targets, made by the fixture builder.
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/tag_builder.h"

using namespace tavrix::fixtures;
using namespace std::string_literals;

namespace {
void seed(const std::filesystem::path& dir, const std::string& name, Bytes bytes, bool withTrimByte) {
    std::filesystem::create_directories(dir);
    if (withTrimByte) bytes.insert(bytes.begin(), 1);
    writeFile((dir / name).string(), bytes);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds DIR\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto read = root / "read";
    const Id3v1Fields v1{.song = "Song", .artist = "Artist", .album = "Album", .year = "2001",
                         .comment = "Comment", .track = 5, .genre = 17};
    seed(read, "plain", TagBuilder().audioFrames(2).id3v1(v1).bytes(), true);
    seed(read, "frames", TagBuilder().v23().frame("TIT2", "\0Title\0"s).frame("TXXX", "\0d\0v"s)
        .frame("UFID", "o\0id"s).frame("WOAR", "http://x"s).frame("WXXX", "\0d\0http://y"s)
        .frame("IPLS", "\0a\0b\0"s).frame("MCDI", "\1\2"s).padding(20).audioFrames(1).id3v1(v1).bytes(), true);
    seed(read, "apic", TagBuilder().v23().frame("APIC", apicData("image/png", 3, "cover", bytesOf("\x89PNG\r\n\x1a\n"s)))
        .frame("APIC", apicData("image/jpeg", 4, "back", bytesOf("\xFF\xD8\xFF\xE0"s), 1)).padding(8).audioFrames(1).bytes(), true);
    seed(read, "bmp", TagBuilder().v23().frame("APIC", apicData("image/bmp", 0, "", bmpPicture(4, 3))).audioFrames(1).bytes(), true);
    seed(read, "v24", TagBuilder().id3v2(4).padding(10).audioFrames(1).bytes(), true);
    seed(read, "unsync", TagBuilder().id3v2(3, 0, 0x80).padding(10).audioFrames(1).bytes(), true);
    const auto picture = root / "picture";
    seed(picture, "bmp", bmpPicture(5, 4), false);
    const auto tcon = root / "tcon";
    for (const auto& [name, text] : {std::pair{"refs", "(17)(RX)(CR)Indie"}, {"open", "(4"}, {"nested", "((1)"}})
        seed(tcon, name, bytesOf(text), false);
    return 0;
}
