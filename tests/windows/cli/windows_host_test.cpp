// The Windows host's own pieces: PNG through the imaging component, and file
// names from the UTF-16 command line that survive as arguments.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <iostream>
#include <sstream>

#include "base/rgba_picture.h"
#include "cli/cli_host.h"
#include "cli/windows_host.h"
#include "fixtures/tag_builder.h"
#include "scratch_folder.h"
#include "windows/console_process.h"

namespace tavrix::test {
namespace {

using windows_platform::argumentOfText;
using windows_platform::textOfArgument;

struct Com {
    Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Com() { CoUninitialize(); }
};

TEST(WindowsPngCodec, PixelsAndTheirAlphaSurviveAndOtherImagesAreRefused) {
    const Com com;
    const cli::WindowsPngCodec png;
    // Three columns, two rows: opaque, half and fully transparent pixels.
    const std::vector<std::uint8_t> pixels{255, 0,   0,  255, 0,  255, 0,   128, 0,  0,  255, 0,
                                           10,  20,  30, 255, 40, 50,  60,  1,   70, 80, 90,  254};
    const RgbaPicture picture(PictureKind::Bitmap, 3, 2, pixels);
    const std::vector<std::uint8_t> image = png.encode(picture);
    ASSERT_GE(image.size(), 8u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "\x89PNG\r\n\x1a\n");
    const PictureRef back = png.decode(image, PictureKind::Icon);
    EXPECT_EQ(back->kind(), PictureKind::Icon);
    EXPECT_EQ(back->widthPixels(), 3);
    EXPECT_EQ(back->heightPixels(), 2);
    EXPECT_EQ(back->rgbaPixels(), pixels);

    EXPECT_EQ(errorOf([&] { png.encode(RgbaPicture()); }), err::InvalidPicture);
    const std::vector<std::uint8_t> bmp = fixtures::bmpPicture(2, 2);
    EXPECT_EQ(errorOf([&] { png.decode(bmp, PictureKind::Bitmap); }), err::InvalidPicture);
    std::vector<std::uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(image.size() / 2));
    EXPECT_EQ(errorOf([&] { png.decode(cut, PictureKind::Bitmap); }), err::InvalidPicture);
}

TEST(CommandLineArguments, EveryUtf16NameComesBack) {
    const struct {
        std::u16string text;
        std::string argument;
    } cases[] = {
        {u"song.mp3", "song.mp3"},
        {u"\u00e9\u2603", "\xc3\xa9\xe2\x98\x83"},
        {u"\U0001F3B5", "\xf0\x9f\x8e\xb5"},  // a surrogate pair is one character
        {u"a\xd800" u"b", "a\xed\xa0\x80" "b"},  // a lone high surrogate
        {u"\xdfff", "\xed\xbf\xbf"},            // a lone low surrogate
        {u"\xdc00\xd800", "\xed\xb0\x80\xed\xa0\x80"},  // the pair in the wrong order
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argumentOfText(c.text), c.argument) << toUtf8(c.text);
        EXPECT_EQ(textOfArgument(c.argument), c.text) << toUtf8(c.text);
    }
}

// Wine, unlike Windows, refuses a name with a lone surrogate; this one lies
// outside every ANSI code page and beyond 16 bits.
TEST(CommandLineArguments, AFileNamedOutsideTheCodePageIsSavedAndRead) {
    const ScratchFolder folder;
    const Text name = folder.file(u"tune \u2603 \U0001D11E.mp3");
    const std::vector<std::uint8_t> file =
        fixtures::TagBuilder().audioFrames(2).id3v1({.song = "Lone", .track = 1, .genre = 0}).bytes();
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "the system takes the name";
    DWORD written = 0;
    WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(h);

    const std::unique_ptr<cli::HostPlatform> host = cli::makeWindowsHost();
    cli::SaveOptions save{.file = argumentOfText(name)};
    save.song = "Saved";
    EXPECT_EQ(cli::saveCommand(*host, save), cli::kOk);
    std::ostringstream out;
    std::streambuf* const standard = std::cout.rdbuf(out.rdbuf());
    const int status = cli::readCommand(*host, {.json = true, .files = {argumentOfText(name)}});
    std::cout.rdbuf(standard);
    EXPECT_EQ(status, cli::kOk);
    EXPECT_NE(out.str().find(R"("Song":"Saved")"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace tavrix::test
