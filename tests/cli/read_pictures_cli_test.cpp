#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "linux/gm_picture_decoder.h"
#include "support/picture_files.h"

namespace tavrix::test {
namespace {

using fixtures::apicData;

// Runs the command line and returns what it printed on standard output.
std::string outputOf(const std::string& commandLine) {
    std::string out;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

TEST(ReadCommand, ReportsThePictureSlotsAndMessagesAndWritesThePictures) {
    ScratchDir dir;
    const std::string song = dir.file("song.mp3"), pictures = dir.file("pictures"), tmp = dir.file("tmp");
    std::filesystem::create_directory(tmp);
    fixtures::TagBuilder()
        .v23()
        .frame("APIC", apicData("image/png", 3, "Front", gmPicture("png", 5, 7)))
        .frame("APIC", apicData("image/jpeg", 12, "Mine", gmPicture("jpeg", 6, 4)))
        .frame("APIC", apicData("image/tiff", 4, "Back", fixtures::bytesOf("not a tiff")))
        .frame("APIC", apicData("image/webp", 5, "Webp", {1, 2, 3}))
        .padding(16)
        .audioFrames(2)
        .writeTo(song);

    const std::string json = outputOf("TMPDIR='" + tmp + "' '" TAVRIX_CLI "' read --json --pictures '" + pictures +
                                      "' '" + song + "' 2>/dev/null");
    const auto report = nlohmann::json::parse(json);
    const auto expected = nlohmann::json::parse(R"([
        {"PictureID": 3, "Description": "Front", "Type": 1, "Width": 5, "Height": 7},
        {"PictureID": 4, "Description": "Back", "Type": 0, "Width": 0, "Height": 0},
        {"PictureID": 12, "Description": "Mine", "Type": 1, "Width": 6, "Height": 4}])");
    EXPECT_EQ(report["Pictures"], expected);
    ASSERT_EQ(report["Messages"].size(), 1u);
    EXPECT_TRUE(report["Messages"][0].get<std::string>().starts_with(tmp + "/web"));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));

    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(pictures)) written.push_back(e.path().filename());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"slot-03.png", "slot-12.png"}));
    Text path = fromUtf8(pictures + "/slot-12.png");
    const PictureRef saved = linux_platform::GmPictureDecoder().LoadPicture(path);
    EXPECT_EQ(saved->widthPixels(), 6);
    EXPECT_EQ(saved->heightPixels(), 4);
}

}  // namespace
}  // namespace tavrix::test
