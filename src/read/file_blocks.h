#pragma once
// The open file as Read sees it: bytes by 1-based position, served from a few
// large reads. Every span handed out stays valid while the FileBlocks lives.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/file_access.h"

namespace tavrix {

class FileBlocks {
public:
    explicit FileBlocks(OpenFile& file);

    std::int64_t length();
    // count bytes at position; error 62 when they reach past the end.
    std::span<const std::uint8_t> bytesAt(std::int64_t position, std::int64_t count) {
        // Most calls land in the block that served the one before.
        const std::int64_t offset = position - 1;
        if (lastBlock_ < blocks_.size() && offset >= 0 && count >= 0) {
            const Block& b = blocks_[lastBlock_];
            if (offset >= b.offset && offset + count <= b.end())
                return b.bytes().subspan(static_cast<std::size_t>(offset - b.offset), static_cast<std::size_t>(count));
        }
        return bytesAtAnyBlock(position, count);
    }
    std::uint8_t byteAt(std::int64_t position) { return bytesAt(position, 1)[0]; }
    // Reads the region from position 1 on in one go, so that later bytesAt
    // calls inside it cost no system call. The region is cut at the file's end.
    void preload(std::int64_t count);
    // The position of the first byte equal to value at or after position;
    // error 62 when the file ends first.
    std::int64_t find(std::int64_t position, std::uint8_t value);

private:
    struct Block {
        std::int64_t offset = 0;  // 0-based offset of data[0]
        std::int64_t size = 0;    // bytes read, all of them valid
        // Left uninitialised until read into: a zero fill first would cost as
        // much as the read. Moving a Block keeps its bytes where they are.
        std::unique_ptr<std::uint8_t[]> data;

        std::int64_t end() const { return offset + size; }
        std::span<const std::uint8_t> bytes() const {
            return {data.get(), static_cast<std::size_t>(size)};
        }
    };
    std::span<const std::uint8_t> bytesAtAnyBlock(std::int64_t position, std::int64_t count);
    const Block* blockHolding(std::int64_t offset, std::int64_t count) const;
    const Block& load(std::int64_t offset, std::int64_t count);

    OpenFile& file_;
    std::int64_t length_ = -1;
    // Usually two: the head of the file and its last 128 bytes.
    std::vector<Block> blocks_;
    std::size_t lastBlock_ = 0;  // the block of the last bytesAt, when there is one
};

}  // namespace tavrix
