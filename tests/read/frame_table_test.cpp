/*
 * Checks how the frame table is built: which headers the scan accepts, where it stops, and which
 * data is then attached to the records. Most tests call the two steps directly through scan, on a
 * file held in memory and with a tag size chosen apart from the file's content. The others go
 * through a whole Read of a file on disk and judge the scan by the text frames or the error that
 * come out.
 */
#include <gtest/gtest.h>

#include "read/frame_table.h"
#include "pictures/apic_extraction.h"
#include "read/read_context.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;
using fixtures::bytesOf;

// Serves a byte vector as an open file.
class MemoryFile final : public OpenFile {
public:
    explicit MemoryFile(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::int64_t length() override { return static_cast<std::int64_t>(bytes_.size()); }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        ++reads;
        // Must come before the subtraction below, which is unsigned and would wrap to a huge count
        // for an offset past the end. Otherwise a read that crosses the end is cut short and
        // returns the smaller count.
        if (offset >= length()) return 0;
        const auto n = std::min(buffer.size(), bytes_.size() - static_cast<std::size_t>(offset));
        std::copy_n(bytes_.begin() + offset, n, buffer.begin());
        return n;
    }
    void writeAt(std::int64_t, std::span<const std::uint8_t>) override {}
    void resize(std::int64_t) override {}
    // Counts calls to readAt, including those that return nothing, so that a test can tell whether
    // the preloaded bytes were enough.
    int reads = 0;

private:
    Bytes bytes_;
};

struct Scan {
    FrameTable table;  // Data spans are cleared: they pointed into the closed file
    std::vector<std::string> data;
    int reads = 0;
};

// The order matters: preload fetches the tag, the header scan fills the table, and only then can
// readFrameData attach data to its records. tagSize counts the bytes behind the ten-byte tag
// header.
Scan scan(const Bytes& file, std::int32_t tagSize) {
    ControlOnDisk c;
    MemoryFile memory(file);
    FileBlocks blocks(memory);
    TavrixState state{nullptr};
    ReadContext ctx{state, blocks, [](Integer) {}, attachedPictureStep(state, c.platform.platform)};
    blocks.preload(tagSize + 14);
    Scan result{scanFrameHeaders(ctx, tagSize)};
    readFrameData(ctx, result.table);
    // Element 0 is copied as well, although it stands for no frame, so data[i] belongs to
    // table[i].
    for (FrameRecord& r : result.table) {
        result.data.emplace_back(r.Data.begin(), r.Data.end());
        r.Data = {};
    }
    result.reads = memory.reads;
    return result;
}

std::string idOf(const FrameRecord& r) { return std::string(r.FrameID.begin(), r.FrameID.end()); }

TEST(FrameTable, RecordsHeadersFromPosition11) {
    const auto file = TagBuilder().v23().frame("TIT2", "\0abcd"s).frame("TPE1", "\0xy"s).padding(30).audioFrames(1).bytes();
    // The first frame takes 10 + 5 bytes, the second 10 + 3. Positions count from 1: the tag
    // header fills 1 to 10, the first frame header 11 to 20, so its data starts at 21 and ends at
    // 25.
    const Scan s = scan(file, 15 + 13 + 30);
    ASSERT_EQ(s.table.size(), 3u);  // element 0 and two frames
    EXPECT_EQ(idOf(s.table[1]), "TIT2");
    EXPECT_EQ(s.table[1].Size, 5);
    EXPECT_EQ(s.table[1].DataPos, 21);
    EXPECT_EQ(idOf(s.table[2]), "TPE1");
    EXPECT_EQ(s.table[2].DataPos, 36);  // the next header stood at 26
    EXPECT_EQ(s.data[2], "\0xy"s);
    EXPECT_EQ(s.reads, 1) << "the whole tag comes in one read";
}

// The size is the four size bytes as one 32-bit number, most significant
// first: 01 00 00 05 is 16,777,221 bytes, which no small tag holds.
TEST(FrameTable, TheSizeIsAll32Bits) {
    const auto file = TagBuilder().v23().frame("TIT2", "\0a"s).frameWithSize("TALB", 0x01000005, bytesOf("\0abcd"s))
                          .padding(10).bytes();
    // If the top byte of the size were ignored, 0x01000005 would read as 5, just the data present,
    // and TALB would wrongly be accepted.
    const Scan s = scan(file, 12 + 15 + 10);
    ASSERT_EQ(s.table.size(), 2u);
    EXPECT_EQ(idOf(s.table[1]), "TIT2");
}

// A tag over 16 MiB, whose first frame is larger than 24 bits hold: the scan
// finds the frame behind it where its 32-bit size says.
TEST(FrameTable, AFrameOver16MiBIsSteppedOverWhole) {
    constexpr std::uint32_t kLargeSize = 0x01000010;  // 16 MiB + 16
    ScratchDir dir;
    ControlOnDisk c;
    // The low 24 bits of the size are only 16. A scan that used them would land among the zero
    // bytes of PRIV, take them for padding and never reach TIT2.
    const auto file = TagBuilder().v23().frame("PRIV", Bytes(kLargeSize, 0)).frame("TIT2", "\0After"s).padding(8)
                          .audioFrames(1).bytes();
    ASSERT_EQ(c.read(dir.write("large.mp3", file)), 0);
    ASSERT_EQ(c.control.TextFrameNum(), 1);
    Integer one = 1;
    EXPECT_EQ(c.control.TextFrame(one), u"After");
}

TEST(FrameTable, ScanEnds) {
    struct Case {
        const char* what;
        Bytes file;
        std::int32_t tagSize;
        std::vector<std::string> ids;
    };
    // A frame counts only if its header and data fit the tag. TIT2 takes 12 bytes and TALB with
    // three data bytes 13, so a tag of 25 holds both and one of 24 only the first. An extended
    // header ends the scan because its size begins with a zero byte.
    const Case cases[] = {
        {"at padding", TagBuilder().v23().frame("TIT2", "\0a"s).padding(40).bytes(), 52, {"TIT2"}},
        {"exactly at the end of the tag", TagBuilder().v23().frame("TIT2", "\0a"s).frame("TALB", "\0b"s)
             .audio(bytesOf("TPE1\0\0\0\1\0\0x"s)).bytes(), 24, {"TIT2", "TALB"}},
        {"after a size reaching the tag's end", TagBuilder().v23().frameWithSize("TIT2", 40, Bytes(40, 1))
             .frame("TALB", "\0b"s).bytes(), 61, {"TIT2"}},
        {"before a header for a tag of fewer than 10 bytes", TagBuilder().v23().frame("TIT2", ""s).frame("TALB", "\0b"s).bytes(), 9, {}},
        {"after one empty frame that fills a tag of 10 bytes", TagBuilder().v23().frame("TIT2", ""s).frame("TALB", "\0b"s).bytes(), 10, {"TIT2"}},
        {"before a frame whose data passes the tag's end by a byte", TagBuilder().v23().frame("TIT2", "\0a"s)
             .frame("TALB", "\0bc"s).padding(10).bytes(), 12 + 12, {"TIT2"}},
        {"after a frame whose data ends at the tag's end", TagBuilder().v23().frame("TIT2", "\0a"s)
             .frame("TALB", "\0bc"s).padding(10).bytes(), 12 + 13, {"TIT2", "TALB"}},
        {"at an extended header", TagBuilder().v23().tagBytes({0, 0, 0, 6, 0, 0, 0, 0, 0, 0}).frame("TIT2", "\0a"s).bytes(), 22, {}},
        {"only at a zero first byte", TagBuilder().v23().frame("\x01" "ABC", "q"s).frame("tit2", "z"s).padding(10).bytes(), 32, {"\x01" "ABC", "tit2"}},
    };
    for (const Case& k : cases) {
        const Scan s = scan(k.file, k.tagSize);
        std::vector<std::string> ids;
        for (std::size_t i = 1; i < s.table.size(); ++i) ids.push_back(idOf(s.table[i]));
        EXPECT_EQ(ids, k.ids) << k.what;
    }
}

// Only a zero first byte ends the scan. Each position of an ID holds, in turn,
// the bytes at both edges of the digits, the capitals and the small letters
// of the standard's IDs, both ends of the byte and the zero byte; the text
// frame behind it shows whether the scan went on.
TEST(FrameTable, OnlyAZeroFirstByteOfAnIdEndsTheScan) {
    const std::uint8_t edges[] = {0x00, 0x01, 0x2F, 0x30, 0x39, 0x3A, 0x40, 0x41, 0x5A,
                                  0x5B, 0x60, 0x61, 0x7A, 0x7B, 0x7F, 0x80, 0xFF};
    ScratchDir dir;
    for (int position = 0; position < 4; ++position) {
        for (const std::uint8_t byte : edges) {
            SCOPED_TRACE(testing::Message() << "byte " << int{byte} << " at position " << position);
            // No edge byte turns ZZZZ into an ID of the text list, so the count below comes from
            // TIT2 alone.
            std::string id = "ZZZZ";
            id[static_cast<std::size_t>(position)] = static_cast<char>(byte);
            ControlOnDisk c;
            ASSERT_EQ(c.read(dir.write("f.mp3", TagBuilder().v23().frame(id, "\0x"s).frame("TIT2", "\0t"s).padding(8)
                                                    .audioFrames(1).bytes())),
                      0);
            const bool scanEnds = position == 0 && byte == 0;
            EXPECT_EQ(c.control.TextFrameNum(), scanEnds ? 0 : 1);
        }
    }
}

TEST(FrameTable, ZeroSizeFramesHaveEmptyData) {
    const auto file = TagBuilder().v23().frame("TIT2", ""s).frame("TALB", "\0b"s).padding(4).bytes();
    // TIT2 is a bare header at 11 to 20, so the next header stands at 21 and its data at 31.
    const Scan s = scan(file, 26);
    ASSERT_EQ(s.table.size(), 3u);
    EXPECT_EQ(s.table[1].Size, 0);
    EXPECT_TRUE(s.data[1].empty());
    EXPECT_EQ(s.table[2].DataPos, 31);
}

TEST(FrameTable, ApicRecordsKeepEmptyData) {
    const auto file = TagBuilder().v23().frame("TIT2", "\0a"s).frame("APIC", "\0x\0\3\0data"s).frame("TALB", "\0b"s).padding(4).bytes();
    const Scan s = scan(file, 12 + 19 + 12 + 4);
    ASSERT_EQ(s.table.size(), 4u);
    EXPECT_TRUE(s.data[2].empty());
    // Size keeps the nine bytes although no data is attached; the scan needs it to step to TALB.
    EXPECT_EQ(s.table[2].Size, 9);
    EXPECT_FALSE(s.data[3].empty());
}

TEST(FrameTable, ReadsPastTheEndFail62AndLeaveTheListsEmpty) {
    ScratchDir dir;
    struct Case {
        const char* what;
        Bytes file;
    };
    // Each declared tag is large enough for its frames, so the scan does not stop at the tag's end
    // and runs into the file's: in the second case 12 + 510 bytes fit 600. 0x0FFFFFFF is the
    // largest size that four bytes of seven bits can hold.
    const Case cases[] = {
        {"header cut short", TagBuilder().v23().declaredSize(100).frame("TIT2", "\0a"s).tagBytes(bytesOf("TAL")).bytes()},
        {"data inside the tag past the end", TagBuilder().v23().declaredSize(600).frame("TIT2", "\0a"s).frameWithSize("TALB", 500, bytesOf("\0b"s)).bytes()},
        {"huge declared tag", TagBuilder().v23().declaredSize(0x0FFFFFFF).frame("TIT2", "\0a"s).frameWithSize("TALB", 0xFFFFFF, {}).bytes()},
    };
    for (const Case& k : cases) {
        ControlOnDisk c;
        EXPECT_EQ(c.read(dir.write("f.mp3", k.file)), err::InputPastEndOfFile) << k.what;
        // TIT2 was complete in all three files, yet it must not appear: a failure while the table
        // is built leaves no partial list. The tag itself stays reported as found.
        EXPECT_EQ(c.control.TextFrameNum(), 0) << k.what;
        EXPECT_EQ(c.control.get_HaveTag(), tagID3v2);
    }
}

}  // namespace
}  // namespace tavrix::test
