#pragma once
// The open file as Read sees it: bytes by 1-based position, served from a few
// large reads. Every span handed out stays valid while the FileBlocks lives.
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/file_access.h"

namespace tavrix {

class FileBlocks {
public:
    explicit FileBlocks(OpenFile& file);

    std::int64_t length();
    // count bytes at position; error 62 when they reach past the end.
    std::span<const std::uint8_t> bytesAt(std::int64_t position, std::int64_t count);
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
        std::vector<std::uint8_t> data;
    };
    const Block* blockHolding(std::int64_t offset, std::int64_t count) const;
    const Block& load(std::int64_t offset, std::int64_t count);

    OpenFile& file_;
    std::int64_t length_ = -1;
    std::deque<Block> blocks_;
};

}  // namespace tavrix
