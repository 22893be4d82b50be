// tavrix::readFile, the report of one file for a C++ program: what the file
// holds, in values a program uses as they are; the pictures as chosen.
#include <gtest/gtest.h>

#include <tavrix/report.h>

#include <thread>

#include "fixtures/picture_builder.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using fixtures::apicData;
using fixtures::Bytes;

// A tag with a JPEG and a PNG picture, made by the fixture builder, whose
// sizes are the ones asked for.
Bytes twoPictures() {
    return fixtures::TagBuilder()
        .v23()
        .frame("TIT2", "\0Harbour"s)
        .frame("TXXX", "\0mood\0calm"s)
        .frame("APIC", apicData("image/jpeg", 3, "front", fixtures::jpegPicture(40, 30)))
        .frame("APIC", apicData("image/png", 4, "back", fixtures::pngPicture(9, 7)))
        .audioFrames(2)
        .id3v1({.song = "Harbour", .artist = "Nadia Vell", .track = 3, .genre = 17})
        .bytes();
}

struct Seen {
    std::int32_t pictureId, type, width, height;
    std::string description;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const FileReport& r) {
    std::vector<Seen> out;
    for (const ReportPicture& p : r.pictures) out.push_back({p.pictureId, p.type, p.width, p.height, p.description});
    return out;
}

TEST(ReportFile, GivesWhatTheFileHoldsAsValues) {
    test::ScratchDir dir;
    const FileReport r = readFile(dir.write("song.mp3", twoPictures()));
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.artist, "Nadia Vell");
    EXPECT_EQ(r.song, "Harbour");
    EXPECT_EQ(r.genre, "Rock");
    EXPECT_EQ(r.track, 3);
    EXPECT_EQ(r.haveTag, 3);
    EXPECT_EQ((std::pair{r.mpegVersion, r.layer}), (std::pair{1, 3}));
    ASSERT_EQ(r.textFrames.size(), 1u);  // 0-based
    EXPECT_EQ(r.textFrames[0].label, "TIT2");
    EXPECT_EQ(r.textFrames[0].value, "Harbour");
    ASSERT_EQ(r.udTextFrames.size(), 1u);
    EXPECT_EQ(r.udTextFrames[0].value, "calm");
    EXPECT_EQ(seen(r), (std::vector<Seen>{{3, 1, 40, 30, "front"}, {4, 1, 9, 7, "back"}}));
}

TEST(ReportFile, AFileThatCannotBeReadIsAReportWithItsError) {
    test::ScratchDir dir;
    const FileReport missing = readFile(dir.file("none.mp3"));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->number, 53);
    EXPECT_EQ(missing.error->description, "File not found");
    const FileReport stopped = readFile(dir.write("v24.mp3", fixtures::TagBuilder().id3v2(4).audioFrames(1).bytes()));
    EXPECT_FALSE(stopped.error);
    EXPECT_EQ(stopped.events, std::vector<std::int32_t>{100});
    EXPECT_TRUE(stopped.stopped);
}

TEST(ReportFile, PicturesFromTheirHeadersNotAtAllOrAsStored) {
    test::ScratchDir dir;
    const std::string path = dir.write("song.mp3", twoPictures());
    const FileReport decoded = readFile(path);
    EXPECT_EQ(seen(readFile(path, {.pictures = PictureReading::Header})), seen(decoded));
    EXPECT_EQ(seen(readFile(path, {.pictures = PictureReading::None})),
              (std::vector<Seen>{{3, 0, 0, 0, "front"}, {4, 0, 0, 0, "back"}}));
    const FileReport stored = readFile(path, {.pictures = PictureReading::None, .pictureData = true});
    ASSERT_EQ(stored.pictures.size(), 2u);
    EXPECT_EQ(stored.pictures[0].mimeType, "image/jpeg");
    EXPECT_EQ(stored.pictures[0].data, fixtures::jpegPicture(40, 30));
    EXPECT_EQ(stored.pictures[1].mimeType, "image/png");
    EXPECT_EQ(stored.pictures[1].data, fixtures::pngPicture(9, 7));
    EXPECT_FALSE(decoded.pictures[0].data) << "only on request";
    // A header that does not hold is 481 read either way, and no error unread.
    const std::string cut = dir.write("cut.mp3", fixtures::TagBuilder()
                                                     .v23()
                                                     .frame("APIC", apicData("image/jpeg", 3, "x", Bytes(40, 0xFF)))
                                                     .audioFrames(1)
                                                     .bytes());
    for (const PictureReading how : {PictureReading::Decode, PictureReading::Header}) {
        const FileReport r = readFile(cut, {.pictures = how});
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->number, 481);
    }
    EXPECT_FALSE(readFile(cut, {.pictures = PictureReading::None}).error);
}

TEST(ReportFile, ANameThatIsNoUtf8KeepsItsBytes) {
    test::ScratchDir dir;
    const std::string path = dir.write("caf\xE9.mp3", twoPictures());
    const FileReport r = readFile(path);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.filenameBytes, path);
    EXPECT_EQ(r.filename, dir.path() + "/caf\xEF\xBF\xBD.mp3");
    EXPECT_FALSE(readFile(dir.write("plain.mp3", twoPictures())).filenameBytes);
}

TEST(ReportFile, EachThreadReadsOnItsOwn) {
    test::ScratchDir dir;
    const std::string path = dir.write("song.mp3", twoPictures());
    std::vector<std::string> artists(4);
    std::vector<std::thread> threads;
    for (auto& artist : artists)
        threads.emplace_back([&] {
            for (int n = 0; n < 20; ++n) artist = readFile(path).artist;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(artists, std::vector<std::string>(4, "Nadia Vell"));
}

}  // namespace
}  // namespace tavrix
