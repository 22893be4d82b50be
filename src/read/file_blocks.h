#pragma once
// The open file as Read sees it: bytes by 1-based position, served from a few
// large reads. Every span handed out stays valid while the FileBlocks lives.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <string>
#include <vector>

#include "platform/file_access.h"

namespace tavrix {

class FileBlocks {
public:
    explicit FileBlocks(OpenFile& file);

    // What the running phase reads, named in the detail of an error that a
    // read raises: the phase, and the frame when it reads one. Pointers to
    // text and bytes that outlive the reads, so that setting a place costs a
    // store or two and no text is made unless an error is raised.
    void setPlace(const char* phase) { place_ = {phase, nullptr, 0}; }
    // frameId: the four bytes of the ID of the frame whose header begins at
    // the 0-based headerOffset.
    void setPlace(const char* phase, const std::uint8_t* frameId, std::int64_t headerOffset) {
        place_ = {phase, frameId, headerOffset};
    }
    // The current place, at the 0-based offset when no frame is being read:
    // "MPEG header, byte 267" or "frame table, TIT2 frame at byte 10".
    std::string placeText(std::int64_t offset) const;
    // Whether the current place names a frame, whose text then says where it
    // begins and not where the failing read was.
    bool placeIsFrame() const { return place_.frameId != nullptr; }

    std::int64_t length() {
        if (length_ < 0) length_ = file_.length();
        return length_;
    }
    // count bytes at position; error 62 when they reach past the end. what
    // names them in the error's detail ("the frame size").
    std::span<const std::uint8_t> bytesAt(std::int64_t position, std::int64_t count, const char* what = "data") {
        // Most calls land in the block that served the one before.
        const std::int64_t offset = position - 1;
        if (lastBlock_ < blocks_.size() && offset >= 0 && count >= 0) {
            const Block& b = blocks_[lastBlock_];
            if (offset >= b.offset && offset + count <= b.end())
                return b.bytes().subspan(static_cast<std::size_t>(offset - b.offset), static_cast<std::size_t>(count));
        }
        return bytesAtAnyBlock(position, count, what);
    }
    std::uint8_t byteAt(std::int64_t position, const char* what = "data") { return bytesAt(position, 1, what)[0]; }
    // Up to count bytes at position, fewer where the file ends first (none
    // from its end on); as bytesAt, one read when they are not loaded yet.
    std::span<const std::uint8_t> bytesUpTo(std::int64_t position, std::int64_t count, const char* what = "data") {
        const std::int64_t present = std::min(count, length() - (position - 1));
        if (present <= 0) return {};
        return bytesAt(position, present, what);
    }
    // Reads the region from position 1 on in one go, so that later bytesAt
    // calls inside it cost no system call. The region is cut at the file's end.
    void preload(std::int64_t count);
    // Whether that region is loaded already, as one block.
    bool isPreloaded(std::int64_t count) {
        count = std::min(count, length());
        return count <= 0 || blockHolding(0, count);
    }
    // The region from position 1 on that is to be read in steps instead:
    // a read inside it that finds its bytes not loaded yet brings in
    // kReadAheadStep bytes behind them as well (as far as the region goes),
    // so that a walk through its small frames costs few reads, and what a
    // walk skips, such as the bytes of a picture, costs none.
    void readAheadTo(std::int64_t count) { readAheadEnd_ = count; }
    bool readsAhead() const { return readAheadEnd_ > 0; }
    // Loads the count bytes at position, as far as the file holds them, where
    // they are not loaded yet, as bytesAt would: for bytes that a later step
    // takes. A read that fails here is left to the call that needs the bytes,
    // which fails in its own place.
    void prefetch(std::int64_t position, std::int64_t count);
    // Up to count bytes from position on as far as one block holds them
    // already; where that is fewer than least (and fewer than count), one
    // read of kFirstBlock bytes (at most count) first. The count bytes must
    // all be in the file, as for bytesAt.
    std::span<const std::uint8_t> headAt(std::int64_t position, std::int64_t count, std::int64_t least,
                                         const char* what = "data");
    // Raises what bytesAt raises for count bytes at position that are not all
    // in the file, without reading any of them.
    void requirePresent(std::int64_t position, std::int64_t count, const char* what = "data");
    // The position of the first byte equal to value at or after position;
    // error 62 when the file ends first. what names the text that the byte
    // ends ("the MIME type").
    std::int64_t find(std::int64_t position, std::uint8_t value, const char* what = "the text");

private:
    struct Block {
        std::int64_t offset = 0;  // 0-based offset of data[0]
        std::int64_t size = 0;    // bytes read, all of them valid
        // Left uninitialised until read into: a zero fill first would cost as
        // much as the read. The bytes belong to memory_ and stay where they
        // are while the FileBlocks lives.
        std::uint8_t* data = nullptr;

        std::int64_t end() const { return offset + size; }
        std::span<const std::uint8_t> bytes() const { return {data, static_cast<std::size_t>(size)}; }
    };
    struct Place {
        const char* phase = "Read";
        const std::uint8_t* frameId = nullptr;
        std::int64_t headerOffset = 0;
    };
    std::span<const std::uint8_t> bytesAtAnyBlock(std::int64_t position, std::int64_t count, const char* what);
    // "expected 4 bytes of the frame size, found 2 before the end of the file"
    [[noreturn]] void raiseCutShort(std::int64_t offset, std::int64_t count, std::int64_t found, const char* what);
    const Block* blockHolding(std::int64_t offset, std::int64_t count) const;
    // The block that holds the byte at offset and reaches furthest beyond it.
    const Block* longestFrom(std::int64_t offset) const;
    const Block& load(std::int64_t offset, std::int64_t count);

    // The first read of a file: enough for the ID3v2 header, a small tag and
    // the MPEG header behind it.
    static constexpr std::int64_t kFirstBlock = 4096;
    // The last read of a usual Read: the ID3v1 tag.
    static constexpr std::int64_t kLastBlock = 128;
    static constexpr std::size_t kUsualBlockCount = 4;
    // What a read in a region read in steps brings in beyond its bytes.
    static constexpr std::int64_t kReadAheadStep = 16 * 1024;
    // Blocks begin on a cache line, where the system copies a file's bytes
    // into them whole lines at a time (bench/README.md has the figures).
    static constexpr std::size_t kBlockAlignment = 64;

    OpenFile& file_;
    Place place_;
    std::int64_t length_ = -1;
    std::int64_t readAheadEnd_ = 0;  // the 0-based end of the region read in steps
    // The blocks of a usual Read, the head of the file and its last 128
    // bytes, fit in here: most Reads then allocate nothing for their reads.
    // Larger blocks, and the blocks of long scans, come from the heap, and
    // everything goes when the FileBlocks does.
    alignas(kBlockAlignment)
        std::array<std::byte, kFirstBlock + kLastBlock + kBlockAlignment + kUsualBlockCount * sizeof(Block)> inline_;
    std::pmr::monotonic_buffer_resource memory_{inline_.data(), inline_.size()};
    // Usually two: the head of the file and its last 128 bytes.
    std::pmr::vector<Block> blocks_{&memory_};
    std::size_t lastBlock_ = 0;  // the block of the last bytesAt, when there is one
};

}  // namespace tavrix
