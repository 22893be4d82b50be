// The second flag byte of an ID3v2.3 frame header (section 3.3.1 of the
// standard): compression (0x80) puts the four bytes of the decompressed size
// behind the header and zlib's stream after them, encryption (0x40) one byte
// of the method, grouping (0x20) one byte of the group, in that order; none of
// them is part of the frame's data. An encrypted frame cannot be read and is
// passed over, as is a compressed one that does not inflate to its size.
#include <gtest/gtest.h>

#include "support/picture_files.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;
using fixtures::bytesOf;
using fixtures::compressedFrameData;
using fixtures::zlibStream;

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes sizeBytes(std::uint32_t size) {
    return {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
            static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
}

TEST(FrameFlags, WhatTheFlagsAddIsNoPartOfTheData) {
    const Bytes title = bytesOf("\0Flagged Title\0"s);
    const Bytes stream = zlibStream(title);
    const Bytes wrongStream = zlibStream(bytesOf("\0Other"s));
    struct Case {
        const char* what;
        std::uint8_t flags;
        Bytes data;
        bool read;  // whether TIT2 reaches the list
    };
    const Case cases[] = {
        {"no flags", 0x00, title, true},
        {"grouped", 0x20, cat({{0x07}, title}), true},
        {"compressed", 0x80, compressedFrameData(title), true},
        {"compressed and grouped", 0xA0, cat({sizeBytes(15), {0x07}, stream}), true},
        {"the other bits of the byte", 0x1F, title, true},
        {"encrypted", 0x40, cat({{0x80}, title}), false},
        {"encrypted and grouped", 0x60, cat({{0x80}, {0x07}, title}), false},
        {"compressed and encrypted", 0xC0, cat({sizeBytes(15), {0x80}, stream}), false},
        {"compressed, a decompressed size one too large", 0x80, cat({sizeBytes(16), stream}), false},
        {"compressed, a decompressed size one too small", 0x80, cat({sizeBytes(14), stream}), false},
        {"compressed, no zlib stream", 0x80, cat({sizeBytes(15), title}), false},
        {"compressed, a stream cut short", 0x80, cat({sizeBytes(15), Bytes(stream.begin(), stream.end() - 6)}), false},
        {"compressed, a decompressed size over 256 MB", 0x80, cat({sizeBytes(0xFFFFFFFF), wrongStream}), false},
        {"compressed, too short for the decompressed size", 0x80, {0, 0, 1}, false},
        {"grouped, without the group byte", 0x20, {}, false},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControlOnDisk c;
        const auto file = TagBuilder().v23().frame("TPE1", "\0Before"s).frameWithFlags("TIT2", k.flags, k.data)
                              .frame("TALB", "\0After"s).padding(8).audioFrames(1).id3v1({.song = "v1"}).bytes();
        ASSERT_EQ(c.read(dir.write("flags.mp3", file)), 0) << "a frame passed over is no error";
        std::vector<std::pair<Text, Text>> texts;
        for (Integer n = 1; n <= c.control.TextFrameNum(); ++n) texts.emplace_back(c.control.TextFrameName(n), c.control.TextFrame(n));
        using Entries = std::vector<std::pair<Text, Text>>;
        EXPECT_EQ(texts, k.read ? (Entries{{u"TPE1", u"Before"}, {u"TIT2", u"Flagged Title"}, {u"TALB", u"After"}})
                                : (Entries{{u"TPE1", u"Before"}, {u"TALB", u"After"}}));
        EXPECT_EQ(c.control.get_Song(), u"v1");
    }
}

// The first flag byte (the status flags) changes nothing in what is read.
TEST(FrameFlags, StatusFlagsAreNotRead) {
    ScratchDir dir;
    auto bytes = TagBuilder().v23().frame("TIT2", "\0Title"s).padding(8).audioFrames(1).bytes();
    bytes[10 + 8] = 0xE0;  // tag alter, file alter and read-only preservation
    ControlOnDisk c;
    ASSERT_EQ(c.read(dir.write("status.mp3", bytes)), 0);
    Integer one = 1;
    ASSERT_EQ(c.control.TextFrameNum(), 1);
    EXPECT_EQ(c.control.TextFrame(one), u"Title");
}

// After its flags' bytes are taken away and it is inflated, a frame is routed
// like any other: the texts of every kind, in any encoding, and the pictures.
TEST(FrameFlags, CompressedFramesOfEveryKind) {
    const Bytes utf16Txxx = cat({{1, 0xFF, 0xFE, 'k', 0, 0, 0, 0xFF, 0xFE, 'v', 0, 0, 0}});
    const Bytes picture{0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    ScratchDir dir;
    TmpdirScope tmp;
    ControlOnDisk c;
    const auto file = TagBuilder().v23()
                          .frameWithFlags("TXXX", 0x80, compressedFrameData(utf16Txxx))
                          .frameWithFlags("WOAR", 0xA0, cat({sizeBytes(9), {0x01}, zlibStream(bytesOf("http://x/"))}))
                          .frameWithFlags("APIC", 0x80, compressedFrameData(fixtures::apicData("image/png", 3, "Cover", picture)))
                          .frameWithFlags("APIC", 0x20, cat({{0x01}, fixtures::apicData("image/png", 4, "Back", picture)}))
                          .padding(8).audioFrames(1).bytes();
    ASSERT_EQ(c.read(dir.write("kinds.mp3", file)), 0);
    Integer one = 1;
    ASSERT_EQ(c.control.UDTextFrameNum(), 1);
    EXPECT_EQ(c.control.UDTextFrameDescription(one), u"k");
    EXPECT_EQ(c.control.UDTextFrame(one), u"v");
    ASSERT_EQ(c.control.LinkFrameNum(), 1);
    EXPECT_EQ(c.control.LinkFrame(one), u"http://x/");
    ASSERT_EQ(c.platform.registry.calls.size(), 2u);
    EXPECT_EQ(c.platform.registry.calls[0].contents, picture);
    EXPECT_EQ(c.platform.registry.calls[1].contents, picture);
    EXPECT_EQ(c.control.state().Picture1[3].description, u"Cover");
    EXPECT_EQ(c.control.state().Picture1[4].description, u"Back");
}

}  // namespace
}  // namespace tavrix::test
