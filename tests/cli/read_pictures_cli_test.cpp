/*
 * Runs the read command with --pictures and checks what comes back: the picture slots and messages
 * in the JSON line, the PNG files in the folder, and the refusal when the folder is really a file.
 * Songs are built with TagBuilder in a scratch folder, and the written pictures are listed or
 * decoded again to compare them with what went in. The rule for naming the pictures of several
 * files is tested on cli::picturePrefixesOf directly and then once through the command.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli/picture_report.h"
#include "linux/gm_picture_decoder.h"
#include "support/process_runner.h"
#include "support/picture_files.h"

namespace tavrix::test {
namespace {

using fixtures::apicData;

// Runs the command line and returns what it printed on standard output.
std::string outputOf(const std::string& commandLine) {
    std::string out;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    // A shell that cannot be started gives an empty string, which the JSON parser then refuses by
    // throwing, so the test still fails.
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// Four frames take three paths: PNG and JPEG are loaded and written, a TIFF that cannot be decoded
// keeps its slot but gives no file, and WebP is refused with a message and gets no slot.
TEST(ReadCommand, ReportsThePictureSlotsAndMessagesAndWritesThePictures) {
    ScratchDir dir;
    const std::string song = dir.file("song.mp3"), pictures = dir.file("pictures"), tmp = dir.file("tmp");
    std::filesystem::create_directory(tmp);
    fixtures::TagBuilder()
        .v23()
        .frame("APIC", apicData("image/webp", 5, "Webp", {1, 2, 3}))
        .frame("APIC", apicData("image/png", 3, "Front", gmPicture("png", 5, 7)))
        .frame("APIC", apicData("image/jpeg", 12, "Mine", gmPicture("jpeg", 6, 4)))
        .frame("APIC", apicData("image/tiff", 4, "Back", fixtures::bytesOf("not a tiff")))
        .padding(16)
        .audioFrames(2)
        .writeTo(song);

    // The line goes through the shell, hence the single quotes around the paths. Standard error is
    // dropped so that only the JSON is parsed.
    const std::string json = outputOf("TMPDIR='" + tmp + "' '" TAVRIX_CLI "' read --json --pictures '" + pictures +
                                      "' '" + song + "' 2>/dev/null");
    const auto report = nlohmann::json::parse(json);
    // In slot order, though the frames lie in the tag as 5, 3, 12, 4. Slot 4 has Type 0 and no
    // size because its bytes are not a picture.
    const auto expected = nlohmann::json::parse(R"([
        {"PictureID": 3, "Description": "Front", "Type": 1, "Width": 5, "Height": 7},
        {"PictureID": 4, "Description": "Back", "Type": 0, "Width": 0, "Height": 0},
        {"PictureID": 12, "Description": "Mine", "Type": 1, "Width": 6, "Height": 4}])");
    EXPECT_EQ(report["Pictures"], expected);
    // The refused frame is the first in the tag, directly behind the ID3v2 header of 10 bytes,
    // hence byte 10.
    EXPECT_EQ(report["Messages"],
              nlohmann::json::parse(R"(["APIC frame at byte 10: image type \"image/webp\" is not one this control loads"])"));
    // Whatever the command puts into its temporary folder has to be gone when it ends.
    EXPECT_TRUE(std::filesystem::is_empty(tmp));

    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(pictures)) written.push_back(e.path().filename());
    std::sort(written.begin(), written.end());
    // Slot 12 held a JPEG and is written as PNG all the same.
    EXPECT_EQ(written, (std::vector<std::string>{"slot-03.png", "slot-12.png"}));
    Text path = fromUtf8(pictures + "/slot-12.png");
    const PictureRef saved = linux_platform::GmPictureDecoder().LoadPicture(path);
    EXPECT_EQ(saved->widthPixels(), 6);
    EXPECT_EQ(saved->heightPixels(), 4);
}

std::vector<std::string> sortedEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadCommand, NamesThePicturesOfSeveralFilesAfterTheirFiles) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> prefixes;
    };
    // One file needs no prefix. Several with different stems get the stem, and a single clash
    // numbers the whole list, so c.mp3 becomes "3-c-" although its own stem is unique. The same
    // path given twice counts as a clash. Only the last extension is dropped: song.tar.mp3 gives
    // "song.tar" and song.tar gives "song", which do not clash. A dot in a folder name, as in
    // c.d/third, is no extension.
    const Case cases[] = {
        {{"a/song.mp3"}, {""}},
        {{"a/song.mp3", "b/other.mp3", "c.d/third"}, {"song-", "other-", "third-"}},
        {{"a/song.mp3", "b/song.mp3", "c.mp3"}, {"1-song-", "2-song-", "3-c-"}},
        {{"x.mp3", "x.mp3"}, {"1-x-", "2-x-"}},
        {{"song.tar.mp3", "song.tar"}, {"song.tar-", "song-"}},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::picturePrefixesOf(c.files), c.prefixes) << c.files[0];

    ScratchDir dir;
    const std::string pictures = dir.file("pictures"), tmp = dir.file("tmp");
    std::filesystem::create_directories(dir.file("a"));
    std::filesystem::create_directories(dir.file("b"));
    std::filesystem::create_directory(tmp);
    // Both songs hold the same picture in the same slot, so without the prefix the second would be
    // written over the first.
    for (const char* name : {"a/song.mp3", "b/song.mp3"})
        fixtures::TagBuilder()
            .v23()
            .frame("APIC", apicData("image/png", 3, "Front", gmPicture("png", 5, 7)))
            .padding(16)
            .audioFrames(1)
            .writeTo(dir.file(name));
    const auto r = runProcess({TAVRIX_CLI, "read", "--json", "--pictures", pictures, dir.file("a/song.mp3"),
                               dir.file("b/song.mp3")},
                              {}, {"TMPDIR=" + tmp});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sortedEntries(pictures), (std::vector<std::string>{"1-song-slot-03.png", "2-song-slot-03.png"}));
}

TEST(ReadCommand, PicturesIntoAFileIsRefused) {
    ScratchDir dir;
    // The song serves as the value of --pictures: it exists but is not a folder. The command has
    // to end with status 2 and print nothing on standard output.
    const std::string song = dir.write("song.mp3", fixtures::TagBuilder().audioFrames(1).bytes());
    const auto r = runProcess({TAVRIX_CLI, "read", "--pictures", song});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("not a folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace tavrix::test
