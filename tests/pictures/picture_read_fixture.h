#pragma once
// Reading files with attached pictures, on the fake picture platform or on
// another one.
#include <gtest/gtest.h>

#include <filesystem>

#include "control/tavrix.h"
#include "support/fake_pictures.h"
#include "support/picture_files.h"

namespace tavrix::test {

using fixtures::apicData;

// An ID3v2.3 tag holding the given APIC frames, with audio behind it.
inline Bytes tagWithPictures(std::initializer_list<Bytes> apicFrames) {
    fixtures::TagBuilder tag;
    tag.v23();
    for (const Bytes& data : apicFrames) tag.frame("APIC", data);
    return tag.padding(32).audioFrames(2).bytes();
}

// Reads files built in a test through a control on the platform it is given,
// with TMPDIR on a fresh directory that must be empty again after every Read.
class PictureReadBase : public ::testing::Test {
protected:
    explicit PictureReadBase(Platform& platform) : control(platform) {}

    // Runs Read on the file; the runtime error's number, or 0.
    int read(const Bytes& file) {
        const std::string path = files_.file("song.mp3");
        fixtures::writeFile(path, file);
        return readPath(path);
    }
    int readPath(const std::string& path) {
        control.put_Filename(fromUtf8(path));
        return test::errorOf([&] { control.Read(); });
    }

    // Whether path names a file directly in the temporary directory whose name
    // begins with nameStart, whatever separators the platform writes.
    bool inTmpWithNameStart(const std::string& path, const std::string& nameStart) const {
        const std::filesystem::path p(path);
        return std::filesystem::equivalent(p.parent_path(), tmp_.path()) &&
               p.filename().string().starts_with(nameStart);
    }

    const PictureSlot& slot(int index) const { return control.state().Picture1.at(static_cast<std::size_t>(index)); }

    void TearDown() override {
        EXPECT_EQ(tmp_.entries(), std::vector<std::string>{}) << "a temporary picture file was left behind";
    }

    ScratchDir files_;  // made before TMPDIR moves
    TmpdirScope tmp_;
    Tavrix control;
};

// The fake platform comes first, so that it exists before the control.
struct FakePlatformHolder {
    FakePlatform fake;
};

class PictureReadTest : protected FakePlatformHolder, public PictureReadBase {
protected:
    PictureReadTest() : PictureReadBase(fake.platform) {}
};

}  // namespace tavrix::test
