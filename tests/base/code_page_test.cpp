// The single-byte code page whole, against the published Windows-1252 table:
// every byte to its character and every character back, by itself and through
// Read (a text frame, an ID3v1 field) and Save. The suite runs it on the code
// page of the platform it runs on: the core's table on Linux, the system's
// ANSI code page on Windows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/platform_files.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using fixtures::Bytes;
using test::ControlOnDisk;
using test::ScratchDir;
using test::TagBuilder;

// Windows-1252's characters for the bytes 80 to 9F; every other byte stands
// for the character of its own value. The table leaves 81, 8D, 8F, 90 and 9D
// undefined: they stand for the C1 controls of the same value, so that every
// byte of a file comes back as it was.
constexpr char16_t kBytes80To9F[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

char16_t characterOf(int byte) {
    return byte >= 0x80 && byte <= 0x9F ? kBytes80To9F[byte - 0x80] : static_cast<char16_t>(byte);
}

// The characters of the bytes first to last.
Text charactersOf(int first, int last) {
    Text text;
    for (int b = first; b <= last; ++b) text += characterOf(b);
    return text;
}

Bytes bytesFrom(int first, int last) {
    Bytes bytes;
    for (int b = first; b <= last; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

// The platform's code page for the conversions of the control, while the test runs.
class PlatformCodePage : public ::testing::Test {
protected:
    PlatformCodePage() { useCodePage(&test::platformCodePage()); }
    ~PlatformCodePage() override { useCodePage(nullptr); }
};

TEST_F(PlatformCodePage, EveryByteToItsCharacterAndEveryCharacterBack) {
    std::map<char16_t, std::uint8_t> byteOf;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(static_cast<unsigned>(byteToChar(byte)), static_cast<unsigned>(characterOf(b)));
        EXPECT_EQ(static_cast<unsigned>(windows1252().byteToChar(byte)), static_cast<unsigned>(characterOf(b)));
        byteOf[characterOf(b)] = byte;
    }
    ASSERT_EQ(byteOf.size(), 256u) << "one character for each byte";
    // Any other character, a C1 control that 1252 spells otherwise (U+0080
    // is the euro's byte) and lone surrogates included, becomes '?'.
    int mismatches = 0;
    for (unsigned ch = 0; ch <= 0xFFFF; ++ch) {
        const auto c = static_cast<char16_t>(ch);
        const auto hit = byteOf.find(c);
        const std::uint8_t expected = hit == byteOf.end() ? std::uint8_t{'?'} : hit->second;
        if (charToByte(c) != expected || windows1252().charToByte(c) != expected) {
            ADD_FAILURE() << "U+" << std::hex << ch << " gives " << unsigned{charToByte(c)} << ", expected "
                          << unsigned{expected};
            if (++mismatches == 10) break;
        }
    }
    const Bytes all = bytesFrom(0, 255);
    EXPECT_EQ(textToBytes(charactersOf(0, 255)), std::string(all.begin(), all.end()));
    EXPECT_EQ(bytesToText(all), charactersOf(0, 255));
}

// Texts are widened several bytes at a time while the bytes are ASCII: every
// length up to three blocks, plain and with one byte above ASCII in each place.
TEST_F(PlatformCodePage, TextsOfEveryLengthWithAByteAboveAsciiAnywhere) {
    for (int length = 0; length <= 24; ++length) {
        for (int high = -1; high < length; ++high) {
            SCOPED_TRACE(testing::Message() << length << " bytes, the one above ASCII at " << high);
            Bytes bytes;
            Text expected;
            for (int i = 0; i < length; ++i) {
                const int b = i == high ? 0x80 + i : 'A' + i;
                bytes.push_back(static_cast<std::uint8_t>(b));
                expected += characterOf(b);
            }
            EXPECT_EQ(bytesToText(bytes), expected);
        }
    }
}

TEST_F(PlatformCodePage, ReadTurnsEveryByteOfAFrameAndAFieldIntoItsCharacter) {
    ScratchDir dir;
    // A text frame keeps every byte behind its encoding byte up to the zero
    // byte that ends it.
    Bytes frame{0};
    const Bytes all = bytesFrom(1, 255);
    frame.insert(frame.end(), all.begin(), all.end());
    ControlOnDisk c;
    c.control.put_Trim(VFalse);
    ASSERT_EQ(c.read(dir.write("f.mp3", TagBuilder().v23().frame("TIT2", frame).padding(8).audioFrames(1).bytes())), 0);
    Integer first = 1;
    EXPECT_EQ(c.control.TextFrame(first), charactersOf(1, 255));

    // The ID3v1 title, 30 bytes at a time, every byte but the NUL that fills it.
    for (int start = 1; start <= 255; start += 30) {
        const int last = std::min(start + 29, 255);
        SCOPED_TRACE(start);
        const Bytes bytes = bytesFrom(start, last);
        const std::string song(bytes.begin(), bytes.end());
        ASSERT_EQ(c.read(dir.write("f.mp3", TagBuilder().audioFrames(1).id3v1({.song = song}).bytes())), 0);
        EXPECT_EQ(c.control.get_Song(), charactersOf(start, last));
    }
}

TEST_F(PlatformCodePage, SaveTurnsEveryCharacterIntoItsByte) {
    ScratchDir dir;
    const std::string path = dir.write("f.mp3", Bytes(128, 1));
    ControlOnDisk c;
    c.control.put_Filename(fromUtf8(path));
    const auto savedSong = [&](const Text& song) {
        c.control.put_Song(song);
        c.control.Save();
        const Bytes file = fixtures::readFile(path);
        return std::string(file.end() - 125, file.end() - 95);
    };
    for (int start = 0; start <= 255; start += 30) {
        const int last = std::min(start + 29, 255);
        SCOPED_TRACE(start);
        const Bytes bytes = bytesFrom(start, last);
        std::string expected(bytes.begin(), bytes.end());
        expected.resize(30, '\0');
        EXPECT_EQ(savedSong(charactersOf(start, last)), expected);
    }
    // Characters that no byte stands for.
    EXPECT_EQ(savedSong(u"\u0080\u009F\u00A0\u0100\u20AD\uFFFD\xD800" u"a"), "??\xA0????a"s + std::string(22, '\0'));
}

}  // namespace
}  // namespace tavrix
