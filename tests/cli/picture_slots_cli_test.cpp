// The read command's pictures at the ends of the slot range, and the
// pictures of several files named after their places on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "linux/gm_picture_decoder.h"
#include "support/picture_files.h"
#include "support/process_runner.h"

namespace tavrix::test {
namespace {

using fixtures::apicData;

// Sorted because directory_iterator promises no order, while the tests compare the whole list. A
// folder that is not there makes the iterator throw, which fails the test.
std::vector<std::string> sortedEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A file whose tag holds one PNG picture of the given type, width pixels
// wide: the width tells the pictures apart.
void writeSongWithPicture(const std::string& path, std::uint8_t type, int width) {
    // The type goes into the description too, so type 2 is described as "slot 2". The height is
    // always 3.
    fixtures::TagBuilder()
        .v23()
        .frame("APIC", apicData("image/png", type, "slot " + std::to_string(type), gmPicture("png", width, 3)))
        .padding(8)
        .audioFrames(1)
        .writeTo(path);
}

// Types 0 and 20 are the lowest and highest picture types of an APIC frame, where a range check
// that is off by one would lose a picture.
TEST(ReadCommandSlots, TheFirstAndLastSlotAreReportedAndWritten) {
    ScratchDir dir;
    const std::string song = dir.file("song.mp3"), pictures = dir.file("pictures"), tmp = dir.file("tmp");
    // Only the temporary folder is made beforehand. The pictures folder does not exist yet, so the
    // command has to create it.
    std::filesystem::create_directory(tmp);
    // The frame for slot 20 is stored before the one for slot 0, so the report's order below shows
    // that pictures are listed by slot and not by their place in the tag.
    fixtures::TagBuilder()
        .v23()
        .frame("APIC", apicData("image/png", 20, "Publisher", gmPicture("png", 9, 2)))
        .frame("APIC", apicData("image/png", 0, "Other", gmPicture("png", 4, 5)))
        .padding(8)
        .audioFrames(1)
        .writeTo(song);
    const ProcessResult r = runProcess({TAVRIX_CLI, "read", "--json", "--pictures", pictures, song}, {},
                                       {"TMPDIR=" + tmp});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out);
    // Both sides are parsed, so spacing and the order of keys do not matter, but the order of the
    // array does.
    EXPECT_EQ(report["Pictures"], nlohmann::json::parse(R"([
        {"PictureID": 0, "Description": "Other", "Type": 1, "Width": 4, "Height": 5},
        {"PictureID": 20, "Description": "Publisher", "Type": 1, "Width": 9, "Height": 2}])"));
    // With one song on the command line the names carry no prefix, and the slot number is padded
    // to two digits: 0 becomes "00".
    EXPECT_EQ(sortedEntries(pictures), (std::vector<std::string>{"slot-00.png", "slot-20.png"}));
    // Loading the files back ties each name to its picture: were the two swapped, slot-00.png
    // would be 9 pixels wide instead of 4.
    for (const auto& [name, width] : {std::pair{"slot-00.png", 4}, std::pair{"slot-20.png", 9}}) {
        Text path = fromUtf8(pictures + "/" + name);
        EXPECT_EQ(linux_platform::GmPictureDecoder().LoadPicture(path)->widthPixels(), width) << name;
    }
}

// --pictures=DIR, the value joined to the option, takes no file with it:
// every file stays in its place, for the lines and for the names.
TEST(ReadCommandSlots, PicturesJoinedToItsValueLeavesTheFilesInTheirOrder) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("a"));
    std::filesystem::create_directories(dir.file("b"));
    // Two of the files share the name song.mp3, which is what makes the command put a number in
    // front of the names.
    const std::vector<std::string> files = {dir.file("a/song.mp3"), dir.file("other.mp3"), dir.file("b/song.mp3")};
    // Each file's picture in a slot of its own, its place on the line.
    for (std::size_t i = 0; i < files.size(); ++i)
        writeSongWithPicture(files[i], static_cast<std::uint8_t>(i + 1), static_cast<int>(i + 2));
    // File i, counted from 0, has its picture in slot i + 1 with width i + 2. So b/song.mp3, with
    // i = 2, gives 3-song-slot-03.png, 4 pixels wide.
    const std::vector<std::string> names = {"1-song-slot-01.png", "2-other-slot-02.png", "3-song-slot-03.png"};

    // The options stand before the files, in either order, between them and behind them; the files
    // keep the same order throughout. PICTURES is a placeholder, replaced below.
    const std::vector<std::vector<std::string>> lines = {
        {"--json", "--pictures=PICTURES", files[0], files[1], files[2]},
        {"--pictures=PICTURES", "--json", files[0], files[1], files[2]},
        {files[0], "--pictures=PICTURES", files[1], "--json", files[2]},
        {"--json", files[0], files[1], files[2], "--pictures=PICTURES"},
    };
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // A folder for each command line, so that pictures left by an earlier run cannot make a
        // later one pass.
        const std::string pictures = dir.file("pictures-" + std::to_string(n));
        std::vector<std::string> argv = {TAVRIX_CLI, "read"};
        for (const std::string& a : lines[n]) argv.push_back(a == "--pictures=PICTURES" ? "--pictures=" + pictures : a);
        const ProcessResult r = runProcess(argv);
        ASSERT_EQ(r.status, 0) << "line " << n << "\n" << r.err;
        const std::vector<std::string> out = linesOf(r.out);
        // One JSON line per file. This has to be an ASSERT, since out[i] is indexed below.
        ASSERT_EQ(out.size(), files.size()) << "line " << n << "\n" << r.out;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto report = nlohmann::json::parse(out[i]);
            EXPECT_EQ(report["Filename"], files[i]) << "line " << n << ", file " << i;
            ASSERT_EQ(report["Pictures"].size(), 1u) << "line " << n << ", file " << i;
            EXPECT_EQ(report["Pictures"][0]["PictureID"], i + 1) << "line " << n << ", file " << i;
        }
        ASSERT_EQ(sortedEntries(pictures), names) << "line " << n;
        for (std::size_t i = 0; i < names.size(); ++i) {
            Text path = fromUtf8(pictures + "/" + names[i]);
            // The right names alone would not show that the pictures were paired with the right
            // files; the width does.
            EXPECT_EQ(linux_platform::GmPictureDecoder().LoadPicture(path)->widthPixels(), static_cast<int>(i + 2))
                << "line " << n << ": " << names[i] << " holds the picture of file " << i + 1;
        }
    }
}

}  // namespace
}  // namespace tavrix::test
