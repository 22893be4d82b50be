// The block reader under Read: few system reads, and every span it handed out
// stays valid while it lives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/runtime_error.h"
#include "read/file_blocks.h"

namespace tavrix {
namespace {

// A file in memory that counts the reads made of it.
class CountingFile final : public OpenFile {
public:
    // Bytes that differ from their neighbours, so that a misplaced span shows.
    explicit CountingFile(std::size_t length) : bytes_(length) {
        for (std::size_t i = 0; i < length; ++i) bytes_[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    explicit CountingFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::int64_t length() override { return static_cast<std::int64_t>(bytes_.size()); }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        ++reads;
        const auto start = std::min(static_cast<std::size_t>(offset), bytes_.size());
        const auto n = std::min(buffer.size(), bytes_.size() - start);
        std::memcpy(buffer.data(), bytes_.data() + start, n);
        return n;
    }
    void writeAt(std::int64_t, std::span<const std::uint8_t>) override {}
    void resize(std::int64_t) override {}

    std::vector<std::uint8_t> at(std::int64_t position, std::size_t count) const {
        const auto start = bytes_.begin() + (position - 1);
        return {start, start + static_cast<std::ptrdiff_t>(count)};
    }
    int reads = 0;

private:
    std::vector<std::uint8_t> bytes_;
};

std::vector<std::uint8_t> copy(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

int errorOf(auto&& step) {
    try {
        step();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(BlockReads, ASmallTagCostsOneReadAtEachEnd) {
    CountingFile file(40'000);
    FileBlocks blocks(file);
    // The order of a Read: ID3v2 header, the frames inside the first 4 KB,
    // the MPEG header behind the tag, the ID3v1 tag.
    for (auto [position, count] : {std::pair{1, 3}, {7, 4}, {4, 3}, {11, 4}, {15, 4}, {21, 900}, {1300, 3}})
        EXPECT_EQ(copy(blocks.bytesAt(position, count)), file.at(position, static_cast<std::size_t>(count)));
    blocks.preload(1300);
    EXPECT_EQ(copy(blocks.bytesAt(40'000 - 127, 128)), file.at(40'000 - 127, 128));
    EXPECT_EQ(copy(blocks.bytesAt(2, 2)), file.at(2, 2));
    EXPECT_EQ(file.reads, 2);
}

TEST(BlockReads, SpansStayValidWhileMoreBlocksLoad) {
    CountingFile file(1'000'000);
    FileBlocks blocks(file);
    const auto head = blocks.bytesAt(1, 16);
    std::vector<std::span<const std::uint8_t>> spans;
    for (std::int64_t position = 100'001; position < 1'000'000; position += 100'000)
        spans.push_back(blocks.bytesAt(position, 64));
    EXPECT_EQ(copy(head), file.at(1, 16));
    for (std::size_t i = 0; i < spans.size(); ++i)
        EXPECT_EQ(copy(spans[i]), file.at(100'001 + static_cast<std::int64_t>(i) * 100'000, 64));
}

TEST(BlockReads, ReadsOutsideTheFileFail) {
    CountingFile file(5'000);
    FileBlocks blocks(file);
    blocks.bytesAt(1, 10);
    EXPECT_EQ(errorOf([&] { blocks.bytesAt(4'990, 12); }), err::InputPastEndOfFile);  // inside the first block's reach
    EXPECT_EQ(errorOf([&] { blocks.bytesAt(5'001, 1); }), err::InputPastEndOfFile);
    EXPECT_EQ(errorOf([&] { blocks.bytesAt(0, 1); }), err::BadRecordNumber);
    EXPECT_EQ(copy(blocks.bytesAt(5'000, 1)), file.at(5'000, 1));
    EXPECT_EQ(blocks.bytesAt(5'001, 0).size(), 0u);
}

TEST(BlockReads, FindCrossesBlocksAndStopsAtTheEnd) {
    std::vector<std::uint8_t> bytes(200'000, 0);
    bytes[180'000 - 1] = 0xAA;  // beyond the first block a search from 100,000 loads
    CountingFile file(std::move(bytes));
    FileBlocks blocks(file);
    blocks.bytesAt(1, 4);
    EXPECT_EQ(blocks.find(100'000, 0xAA), 180'000);
    EXPECT_EQ(blocks.find(1, 0), 1);
    EXPECT_EQ(errorOf([&] { blocks.find(180'001, 0xAA); }), err::InputPastEndOfFile);
}

}  // namespace
}  // namespace tavrix
