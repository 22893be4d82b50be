// The whole control on the Windows platform pieces: a file made by the
// fixture builder, read and saved through the Win32 file access.
#include <gtest/gtest.h>

#include "base/rgba_picture.h"
#include "control/tavrix.h"
#include "fixtures/tag_builder.h"
#include "platform/platform.h"
#include "scratch_folder.h"
#include "support/fake_pictures.h"
#include "windows/shell_url_opener.h"
#include "windows/win32_file_access.h"
#include "windows/win32_host_ui.h"
#include "windows/win32_temp_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using test::EmptyPictureLoader;
using test::NoComponents;
using test::ScratchFolder;

// Owns the pieces that a Platform is made from. platform is declared last, so they exist before it
// takes them and are destroyed after it. Pictures and components are the tests' simple ones, and
// the rest are the Windows pieces.
struct WindowsPlatform {
    windows_platform::Win32FileAccess files;
    windows_platform::Win32TempFiles tempFiles;
    EmptyPictureLoader pictureLoader;
    NoComponents components;
    windows_platform::Win32HostUI ui;
    windows_platform::ShellUrlOpener urls;
    Platform platform{files, tempFiles, pictureLoader, components, ui, urls};
};

// The opened file is a temporary that is gone at the end of the statement, before the control
// opens the same path.
void write(FileAccess& files, const Text& path, const fixtures::Bytes& bytes) {
    files.openForWriting(path)->writeAt(0, bytes);
}

TEST(WindowsReadSmoke, ReadsAndSavesAFileByItsWidePath) {
    ScratchFolder dir;
    WindowsPlatform windows;
    // Code page 1252 has the accented letter but not the Chinese one, so a path narrowed on its
    // way would not find this file.
    const Text path = dir.file(u"t\u00e9st-\u4e2d.mp3");
    // MPEG 1 layer III at 128 kbit/s, 44.1 kHz, joint stereo.
    const auto bytes = fixtures::TagBuilder()
                           .v23()
                           .frame("TPE2", "\0Band"s)
                           .padding(20)
                           .audioFrames(4, 0xFFFB9064)
                           .id3v1({.song = "Song", .artist = "Artist", .album = "Album", .year = "2001",
                                   .comment = "Comment", .track = 7, .genre = 17})
                           .bytes();
    write(windows.files, path, bytes);

    Tavrix control(windows.platform);
    control.InitProperties();
    control.put_Filename(path);
    control.Read();
    EXPECT_EQ(control.get_HaveTag(), tagID3Both);
    // Artist, song, track and genre come from the ID3v1 fields, with genre 17 given as its name.
    // The ID3v2 tag holds only TPE2, which is read by its index, counted from 1.
    EXPECT_EQ(control.get_Artist(), u"Artist");
    EXPECT_EQ(control.get_Song(), u"Song");
    EXPECT_EQ(control.get_Track(), 7);
    EXPECT_EQ(control.get_Genre(), u"Rock");
    EXPECT_EQ(control.get_MPEGVersion(), 1);
    EXPECT_EQ(control.get_Layer(), 3);
    EXPECT_EQ(control.get_Bitrate(), 128);
    EXPECT_EQ(control.get_Frequency(), 44100);
    ASSERT_EQ(control.TextFrameNum(), 1);
    Integer first = 1;
    EXPECT_EQ(control.TextFrameName(first), u"TPE2");
    EXPECT_EQ(control.TextFrame(first), u"Band");

    control.put_Song(u"Other song");
    control.Save();
    // An ID3v1 tag is always 128 bytes, so a longer song title leaves the length alone, while a
    // second tag would add 128.
    EXPECT_EQ(windows.files.openForReading(path)->length(), static_cast<std::int64_t>(bytes.size()))
        << "the tag at the end is replaced, not added";
    // A second control has read nothing yet, so its values come from the file and not from what
    // the first still holds.
    Tavrix reader(windows.platform);
    reader.InitProperties();
    reader.put_Filename(path);
    reader.Read();
    EXPECT_EQ(reader.get_Song(), u"Other song");
    EXPECT_EQ(reader.get_Artist(), u"Artist");
}

TEST(WindowsReadSmoke, AMissingFileRaises53) {
    ScratchFolder dir;
    WindowsPlatform windows;
    Tavrix control(windows.platform);
    control.InitProperties();
    // Naming a missing file raises nothing: this call stands outside errorOf, and the error is
    // expected from Read.
    control.put_Filename(dir.file(u"missing.mp3"));
    EXPECT_EQ(test::errorOf([&] { control.Read(); }), err::FileNotFound);
}

}  // namespace
}  // namespace tavrix
