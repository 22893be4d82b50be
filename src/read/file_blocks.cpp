#include "read/file_blocks.h"

#include <algorithm>
#include <cstring>

#include "base/runtime_error.h"

namespace tavrix {

namespace {
// The first read of a file: enough for the ID3v2 header, a small tag and the
// MPEG header behind it.
constexpr std::int64_t kFirstBlock = 4096;
// Scans that run past everything loaded go on in blocks of this size.
constexpr std::int64_t kScanBlock = 64 * 1024;
constexpr std::size_t kUsualBlockCount = 4;
}  // namespace

FileBlocks::FileBlocks(OpenFile& file) : file_(file) { blocks_.reserve(kUsualBlockCount); }

std::int64_t FileBlocks::length() {
    if (length_ < 0) length_ = file_.length();
    return length_;
}

const FileBlocks::Block* FileBlocks::blockHolding(std::int64_t offset, std::int64_t count) const {
    for (const Block& b : blocks_)
        if (offset >= b.offset && offset + count <= b.end()) return &b;
    return nullptr;
}

const FileBlocks::Block& FileBlocks::load(std::int64_t offset, std::int64_t count) {
    Block block;
    block.offset = offset;
    block.data = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(count));
    block.size = static_cast<std::int64_t>(
        file_.readAt(offset, std::span<std::uint8_t>(block.data.get(), static_cast<std::size_t>(count))));
    blocks_.push_back(std::move(block));
    return blocks_.back();
}

std::span<const std::uint8_t> FileBlocks::bytesAtAnyBlock(std::int64_t position, std::int64_t count) {
    const std::int64_t offset = position - 1;
    if (count < 0 || offset < 0) raise(err::BadRecordNumber);
    if (offset + count > length()) raise(err::InputPastEndOfFile);
    const Block* block = blockHolding(offset, count);
    if (!block) {
        // The very first look at a file takes its head in one read.
        std::int64_t want = count;
        if (blocks_.empty() && offset == 0) want = std::min(std::max(count, kFirstBlock), length());
        block = &load(offset, want);
        if (block->size < count) raise(err::InputPastEndOfFile);
    }
    lastBlock_ = static_cast<std::size_t>(block - blocks_.data());
    return block->bytes().subspan(static_cast<std::size_t>(offset - block->offset),
                                  static_cast<std::size_t>(count));
}

void FileBlocks::preload(std::int64_t count) {
    count = std::min(count, length());
    if (count <= 0 || blockHolding(0, count)) return;
    load(0, count);
}

std::int64_t FileBlocks::find(std::int64_t position, std::uint8_t value) {
    while (true) {
        const std::int64_t offset = position - 1;
        const std::int64_t remaining = length() - offset;
        if (remaining <= 0) raise(err::InputPastEndOfFile);
        // Use the longest stretch already loaded, else load the next block.
        const Block* holder = nullptr;
        for (const Block& b : blocks_)
            if (offset >= b.offset && offset < b.end() && (!holder || b.end() > holder->end())) holder = &b;
        if (!holder) holder = &load(offset, std::min(remaining, kScanBlock));
        if (holder->size == 0) raise(err::InputPastEndOfFile);
        const auto* begin = holder->data.get() + (offset - holder->offset);
        const auto* end = holder->data.get() + holder->size;
        if (const void* hit = std::memchr(begin, value, static_cast<std::size_t>(end - begin)))
            return position + (static_cast<const std::uint8_t*>(hit) - begin);
        position += end - begin;
    }
}

}  // namespace tavrix
