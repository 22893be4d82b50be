// A file that is no file fails to read and to save with the access error,
// and an append that fails part-way leaves the file as long as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/platform_files.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using test::ScratchDir;

TEST(FailedWrites, ADirectoryIsNoFile) {
    ScratchDir dir;
    test::ControlOnDisk c;
    EXPECT_EQ(c.read(dir.path()), err::PathFileAccessError);
    c.control.put_Filename(fromUtf8(dir.path()));
    EXPECT_EQ(test::errorOf([&] { c.control.Save(); }), err::PathFileAccessError);
}

// The platform's files on a disk that fills up after room more bytes: a
// write beyond that puts down what fits, then fails with 61.
class FillingFile final : public OpenFile {
public:
    FillingFile(std::unique_ptr<OpenFile> file, std::int64_t room) : file_(std::move(file)), room_(room) {}
    std::int64_t length() override { return file_->length(); }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        return file_->readAt(offset, buffer);
    }
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> data) override {
        const std::int64_t end = offset + static_cast<std::int64_t>(data.size());
        const std::int64_t limit = file_->length() + room_;
        if (end <= limit) return file_->writeAt(offset, data);
        file_->writeAt(offset, data.first(static_cast<std::size_t>(std::max<std::int64_t>(0, limit - offset))));
        raise(err::DiskFull);
    }
    void resize(std::int64_t newLength) override { file_->resize(newLength); }

private:
    std::unique_ptr<OpenFile> file_;
    std::int64_t room_;
};

class FillingDisk final : public FileAccess {
public:
    explicit FillingDisk(std::int64_t room) : room_(room) {}
    std::unique_ptr<OpenFile> openForReading(const Text& path) override {
        return test::platformFiles().openForReading(path);
    }
    std::unique_ptr<OpenFile> openForUpdate(const Text& path) override {
        return std::make_unique<FillingFile>(test::platformFiles().openForUpdate(path), room_);
    }
    std::unique_ptr<OpenFile> openForWriting(const Text& path) override {
        return test::platformFiles().openForWriting(path);
    }
    void remove(const Text& path) override { test::platformFiles().remove(path); }

private:
    std::int64_t room_;
};

TEST(FailedWrites, AnAppendThatFillsTheDiskIsUndoneOnThisPlatform) {
    ScratchDir dir;
    for (const std::int64_t room : {0, 1, 48, 127}) {
        Bytes original(2000);
        for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 11 + 1);
        const auto path = dir.write("full.mp3", original);
        FillingDisk disk(room);
        test::FakePlatform platform(test::PlatformParts{.files = &disk});
        Tavrix control(platform.platform);
        control.InitProperties();
        control.put_Filename(fromUtf8(path));
        EXPECT_EQ(test::errorOf([&] { control.Save(); }), err::DiskFull) << room;
        EXPECT_EQ(fixtures::readFile(path), original) << room << " bytes of room";
    }
}

}  // namespace
}  // namespace tavrix
