// Pictures read from their headers or not at all: the report gives what the
// header checks give over the whole picture, and a Read reads of a file only
// as much of a picture as those checks look at.
#include <gtest/gtest.h>

#include <optional>

#include "fixtures/hostile_files.h"
#include "fixtures/picture_builder.h"
#include "pictures/picture_header.h"
#include "report/report_reader.h"
#include "report/stored_pictures.h"
#include "support/platform_files.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;
using fixtures::apicData;

// The platform's files, with the reads of one file counted.
class CountingFiles final : public FileAccess {
public:
    std::unique_ptr<OpenFile> openForReading(const Text& path) override {
        auto file = platformFiles().openForReading(path);
        if (path != watched) return file;
        return std::make_unique<Counted>(std::move(file), *this);
    }
    std::unique_ptr<OpenFile> openForUpdate(const Text& path) override { return platformFiles().openForUpdate(path); }
    std::unique_ptr<OpenFile> openForWriting(const Text& path) override {
        return platformFiles().openForWriting(path);
    }
    void remove(const Text& path) override { platformFiles().remove(path); }

    Text watched;
    int reads = 0;
    std::int64_t bytesRead = 0;

private:
    class Counted final : public OpenFile {
    public:
        Counted(std::unique_ptr<OpenFile> file, CountingFiles& owner) : file_(std::move(file)), owner_(owner) {}
        std::int64_t length() override { return file_->length(); }
        std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
            const std::size_t n = file_->readAt(offset, buffer);
            ++owner_.reads;
            owner_.bytesRead += static_cast<std::int64_t>(n);
            return n;
        }
        void writeAt(std::int64_t offset, std::span<const std::uint8_t> data) override { file_->writeAt(offset, data); }
        void resize(std::int64_t newLength) override { file_->resize(newLength); }

    private:
        std::unique_ptr<OpenFile> file_;
        CountingFiles& owner_;
    };
};

struct Counted {
    FileReport report;
    int reads;
    std::int64_t bytesRead;
};

// Reads a file through a report reader, counting the reads of the file.
class CountingReader {
public:
    Counted read(const std::string& path, PictureReading pictures) {
        files_.watched = fromUtf8(path);
        files_.reads = 0;
        files_.bytesRead = 0;
        FileReport report = reader_.read(files_.watched, {.pictures = pictures});
        return {std::move(report), files_.reads, files_.bytesRead};
    }

private:
    CountingFiles files_;
    FakePlatform platform_{PlatformParts{.files = &files_}};
    ReportReader reader_{platform_.platform, ReportReader::Notices::ReportOnly};
};

// A cover as big as a photograph's: a JPEG's header, then 200 KB of the
// scan's data, which no check of its header reads.
Bytes bigCover() {
    Bytes cover = fixtures::jpegPicture(600, 400);
    for (int i = 0; i < 200'000; ++i) cover.push_back(static_cast<std::uint8_t>(i * 131 % 251));
    return cover;
}

TEST(PictureReading, ABigCoverIsReadNoFurtherThanItsHeader) {
    ScratchDir dir;
    const Bytes cover = bigCover();
    const auto withFrames = [&](std::size_t textBefore, int covers, const std::string& description = "c") {
        TagBuilder tag;
        tag.v23().frame("TIT2", "\0Harbour"s);
        if (textBefore) tag.frame("TXXX", "\0notes\0"s + std::string(textBefore, 'n'));
        for (int n = 0; n < covers; ++n)
            tag.frame("APIC", apicData("image/jpeg", static_cast<std::uint8_t>(3 + n), description, cover));
        return tag.frame("TCOM", "\0Nadia Vell"s).padding(600).audioFrames(2).id3v1({.song = "Harbour"}).bytes();
    };
    struct Layout {
        const char* what;
        Bytes bytes;
        int covers;
        std::string description = "c";
        // Whether the head of the frame holds its APIC header: else the
        // frame is read whole for it.
        bool headHoldsHeader = true;
    };
    const Layout layouts[] = {
        {"a cover among the first frames", withFrames(0, 1), 1},
        {"a cover behind 9 KB of text", withFrames(9000, 1), 1},
        {"two covers", withFrames(0, 2), 2},
        {"a description of 2 KB", withFrames(0, 1, std::string(2000, 'd')), 1, std::string(2000, 'd')},
        {"a description of 6 KB", withFrames(0, 1, std::string(6000, 'd')), 1, std::string(6000, 'd'), false},
    };
    CountingReader reader;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const std::string path = dir.write("song.mp3", layout.bytes);
        const Counted decoded = reader.read(path, PictureReading::Decode);
        EXPECT_GE(decoded.bytesRead, static_cast<std::int64_t>(cover.size()) * layout.covers);
        for (const PictureReading how : {PictureReading::Header, PictureReading::None}) {
            const Counted r = reader.read(path, how);
            EXPECT_FALSE(r.report.error);
            ASSERT_FALSE(r.report.textFrames.empty());
            EXPECT_EQ(r.report.textFrames.back().value, "Nadia Vell") << "the frame behind the covers";
            ASSERT_EQ(r.report.pictures.size(), static_cast<std::size_t>(layout.covers));
            for (const ReportPicture& p : r.report.pictures) {
                EXPECT_EQ(p.description, layout.description);
                EXPECT_EQ(std::pair(p.width, p.height), how == PictureReading::Header ? std::pair(600, 400) : std::pair(0, 0));
            }
            // The covers' bytes stay unread but for a step of the tag's
            // reads, at the cost of a read for what lies behind them.
            if (layout.headHoldsHeader) {
                EXPECT_LT(r.bytesRead, 48 * 1024) << "of " << layout.bytes.size();
            }
            EXPECT_LE(r.reads, decoded.reads + 1);
        }
    }
}

TEST(PictureReading, FilesWithoutCoversReadAsOftenWhicheverWay) {
    ScratchDir dir;
    const std::string small = dir.write("small.mp3", TagBuilder().v23().frame("TIT2", "\0t"s).padding(300)
                                                         .audioFrames(2).id3v1({.song = "s"}).bytes());
    const std::string large = dir.write("large.mp3", TagBuilder().v23().frame("TIT2", "\0t"s)
                                                         .frame("PRIV", Bytes(200'000, 0xAB)).frame("TPE1", "\0a"s)
                                                         .padding(1000).audioFrames(2).id3v1({.song = "s"}).bytes());
    CountingReader reader;
    const Counted smallRead = reader.read(small, PictureReading::Decode);
    EXPECT_EQ(smallRead.reads, 1);
    const Counted largeRead = reader.read(large, PictureReading::Decode);
    EXPECT_EQ(largeRead.reads, 3) << "the file's head, the rest of its tag and its ID3v1 tag";
    for (const PictureReading how : {PictureReading::Header, PictureReading::None}) {
        EXPECT_EQ(reader.read(small, how).reads, smallRead.reads);
        const Counted r = reader.read(large, how);
        EXPECT_EQ(r.reads, largeRead.reads);
        ASSERT_EQ(r.report.textFrames.size(), 2u);
        EXPECT_EQ(r.report.textFrames[1].value, "a") << "the frame behind the large one";
    }
}

// The hostile files' pictures, each alone and with bytes behind it that a
// head leaves out, in a tag: the report from their headers says what the
// checks say over the whole picture.
TEST(PictureReading, FromTheHeadersTheVerdictIsTheWholePictures) {
    ScratchDir dir;
    CountingReader reader;
    int checkedFromHeads = 0;
    for (const fixtures::HostileFile& file : fixtures::hostileFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = dir.write(file.name, file.bytes);
        // Errors of the file itself are the same whichever way pictures are read.
        const Counted decoded = reader.read(path, PictureReading::Decode);
        const int error = decoded.report.error ? decoded.report.error->number : 0;
        if (error != 0 && error != 481)
            for (const PictureReading how : {PictureReading::Header, PictureReading::None}) {
                const Counted r = reader.read(path, how);
                ASSERT_TRUE(r.report.error);
                EXPECT_EQ(r.report.error->number, error);
                EXPECT_EQ(r.report.error->detail, decoded.report.error->detail);
            }

        const bool standard = file.name.starts_with("picture-"), decoder = file.name.starts_with("decoder-");
        if (!standard && !decoder) continue;
        const auto stored = storedPictures(platformFiles(), fromUtf8(path));
        ASSERT_EQ(stored.size(), 1u);
        for (const std::size_t tail : {0, 6000}) {
            SCOPED_TRACE(tail);
            Bytes picture = stored[0].data;
            picture.insert(picture.end(), tail, 0x5A);
            const std::string cover = dir.write("cover.mp3", TagBuilder().v23().frame("TIT2", "\0Title"s)
                .frame("APIC", apicData(stored[0].mimeType, 3, "cover", picture)).padding(16).audioFrames(2).bytes());
            const FileReport r = reader.read(cover, PictureReading::Header).report;
            std::optional<PictureHeader> expected;
            std::string refusal;
            try {
                expected = standard ? checkStandardLoaderPicture(picture) : checkDecoderPicture(picture);
            } catch (const RuntimeError& e) {
                refusal = e.detail();
            }
            ASSERT_EQ(r.pictures.size(), 1u);
            if (expected) {
                EXPECT_FALSE(r.error);
                EXPECT_EQ(r.pictures[0].width, expected->width);
                EXPECT_EQ(r.pictures[0].height, expected->height);
            } else if (standard) {
                ASSERT_TRUE(r.error);
                EXPECT_EQ(r.error->number, 481);
                EXPECT_NE(r.error->detail.find(refusal), std::string::npos) << r.error->detail << "\n" << refusal;
            } else {
                // The outside decoder's failure is its own: the slot keeps
                // the description alone.
                EXPECT_FALSE(r.error);
                EXPECT_EQ(r.pictures[0].width, 0);
            }
            checkedFromHeads += picture.size() > 4096;
        }
    }
    EXPECT_GT(checkedFromHeads, 50) << "pictures longer than the file's first read";
}

}  // namespace
}  // namespace tavrix::test
