/*
 * Answers reads from blocks of the file held in memory, and goes to the file when no single block
 * serves the request. Positions come in 1-based and are turned into 0-based offsets, which are
 * looked up in blocks_; load adds what is lacking. Blocks may overlap, and none is dropped while
 * the object lives. Errors name the place last given to setPlace, so a phase has to set it before
 * it reads.
 */
#include "read/file_blocks.h"

#include <algorithm>
#include <cstring>

#include "base/runtime_error.h"
#include "read/error_place.h"

namespace tavrix {

namespace {
// Scans that run past everything loaded go on in blocks of this size.
constexpr std::int64_t kScanBlock = 64 * 1024;
}  // namespace

// Reserved before any data is loaded, so that the list takes the front of inline_ and does not
// grow for up to four blocks. Space that a growing list gives up is not reused by memory_.
FileBlocks::FileBlocks(OpenFile& file) : file_(file) { blocks_.reserve(kUsualBlockCount); }

std::string FileBlocks::placeText(std::int64_t offset) const {
    if (place_.frameId)
        return framePlace(place_.phase, std::span<const std::uint8_t, 4>(place_.frameId, 4), place_.headerOffset);
    return bytePlace(place_.phase, offset);
}

void FileBlocks::raiseCutShort(std::int64_t offset, std::int64_t count, std::int64_t found, const char* what) {
    std::string detail = placeText(offset);
    detail.append(": expected ").append(byteCount(count)).append(" of ").append(what);
    if (placeIsFrame()) detail.append(" at byte ").append(std::to_string(offset));
    // found is negative when the read starts past the end: byte 120 of a 100-byte file gives -20,
    // shown as 0.
    detail.append(", found ").append(std::to_string(std::max<std::int64_t>(found, 0)));
    detail.append(" before the end of the file");
    raise(err::InputPastEndOfFile, std::move(detail));
}

const FileBlocks::Block* FileBlocks::blockHolding(std::int64_t offset, std::int64_t count) const {
    // Bytes that straddle two blocks count as not held, since a span must be contiguous;
    // bytesAtAnyBlock then loads them again in one block.
    for (const Block& b : blocks_)
        if (offset >= b.offset && offset + count <= b.end()) return &b;
    return nullptr;
}

// Appends the block even when the file gave fewer bytes than asked for, with the true count as its
// size, so callers that need them all must compare. The reference holds only until the next load,
// which may move the list.
const FileBlocks::Block& FileBlocks::load(std::int64_t offset, std::int64_t count) {
    Block block;
    block.offset = offset;
    block.data = static_cast<std::uint8_t*>(memory_.allocate(static_cast<std::size_t>(count), kBlockAlignment));
    try {
        block.size = static_cast<std::int64_t>(
            file_.readAt(offset, std::span<std::uint8_t>(block.data, static_cast<std::size_t>(count))));
    } catch (const RuntimeError& e) {
        raiseInContext(e, placeText(offset) + ": reading " + byteCount(count) + " of the file from byte " +
                              std::to_string(offset));
    }
    blocks_.push_back(block);
    return blocks_.back();
}

const FileBlocks::Block* FileBlocks::longestFrom(std::int64_t offset) const {
    const Block* holder = nullptr;
    for (const Block& b : blocks_)
        if (offset >= b.offset && offset < b.end() && (!holder || b.end() > holder->end())) holder = &b;
    return holder;
}

void FileBlocks::requirePresent(std::int64_t position, std::int64_t count, const char* what) {
    const std::int64_t offset = position - 1;
    if (count < 0 || offset < 0)
        raise(err::BadRecordNumber, placeText(offset) + ": expected a read of 0 or more bytes from byte 0 on, found " +
                                        byteCount(count) + " of " + what + " at byte " + std::to_string(offset));
    if (offset + count > length()) raiseCutShort(offset, count, length() - offset, what);
}

std::span<const std::uint8_t> FileBlocks::bytesAtAnyBlock(std::int64_t position, std::int64_t count,
                                                          const char* what) {
    requirePresent(position, count, what);
    const std::int64_t offset = position - 1;
    const Block* block = blockHolding(offset, count);
    if (!block) {
        // In a longer file whose region ends at 100000, 10 bytes at offset 20000 load 16394, while
        // at offset 99995 they load just 10: the region's end limits the reading ahead, not the
        // bytes asked for.
        std::int64_t want = count;
        if (blocks_.empty() && offset == 0) {
            // The very first look at a file takes its head in one read.
            want = std::min(std::max(count, kFirstBlock), length());
        } else if (offset < readAheadEnd_) {
            // With the next step of the region behind the bytes asked for.
            want = std::max(count, std::min(count + kReadAheadStep, std::min(readAheadEnd_, length()) - offset));
        }
        block = &load(offset, want);
        // Measured against count and not want: a read that falls short only in the extra bytes is
        // no error.
        if (block->size < count) raiseCutShort(offset, count, block->size, what);
    }
    // Kept as an index, which stays right when the list grows and moves.
    lastBlock_ = static_cast<std::size_t>(block - blocks_.data());
    return block->bytes().subspan(static_cast<std::size_t>(offset - block->offset),
                                  static_cast<std::size_t>(count));
}

std::span<const std::uint8_t> FileBlocks::headAt(std::int64_t position, std::int64_t count, std::int64_t least,
                                                 const char* what) {
    requirePresent(position, count, what);
    if (count == 0) return {};
    const std::int64_t offset = position - 1;
    const Block* block = longestFrom(offset);
    // With count 100000 and least 500, a block with 200 bytes left leads to a read of 4096, while
    // one with 600 left is used as it is.
    if (!block || block->end() - offset < std::min(least, count)) {
        const std::int64_t want = std::min(count, kFirstBlock);
        block = &load(offset, want);
        if (block->size < want) raiseCutShort(offset, want, block->size, what);
    }
    return block->bytes().subspan(static_cast<std::size_t>(offset - block->offset),
                                  static_cast<std::size_t>(std::min(count, block->end() - offset)));
}

void FileBlocks::preload(std::int64_t count) {
    count = std::min(count, length());
    if (count <= 0 || blockHolding(0, count)) return;
    // A short read is not reported here; a later bytesAt that lacks the bytes reads them again and
    // raises if they are still missing.
    load(0, count);
}

void FileBlocks::prefetch(std::int64_t position, std::int64_t count) {
    const std::int64_t offset = position - 1;
    count = std::min(count, length() - offset);
    if (offset < 0 || count <= 0 || blockHolding(offset, count)) return;
    try {
        bytesAtAnyBlock(position, count, "data");
    } catch (const RuntimeError&) {
        // Not in this place: the read that takes the bytes raises it.
    }
}

std::int64_t FileBlocks::find(std::int64_t position, std::uint8_t value, const char* what) {
    const std::int64_t startOffset = position - 1;
    const auto raiseNotFound = [&] {
        std::string detail = placeText(startOffset);
        detail.append(": expected ");
        if (value == 0)
            detail.append("a zero byte");
        else
            detail.append("the byte ").append(std::to_string(value));
        detail.append(" ending ").append(what);
        if (placeIsFrame()) detail.append(" from byte ").append(std::to_string(startOffset)).append(" on");
        detail.append(", found none before the end of the file at byte ").append(std::to_string(length()));
        raise(err::InputPastEndOfFile, std::move(detail));
    };
    while (true) {
        const std::int64_t offset = position - 1;
        const std::int64_t remaining = length() - offset;
        if (remaining <= 0) raiseNotFound();
        // Use the longest stretch already loaded, else load the next block.
        const Block* holder = longestFrom(offset);
        if (!holder) holder = &load(offset, std::min(remaining, kScanBlock));
        // The file gave nothing although length() promised more. Without this check position would
        // stand still and the loop would not end.
        if (holder->size == 0) raiseNotFound();
        const auto* begin = holder->data + (offset - holder->offset);
        const auto* end = holder->data + holder->size;
        if (const void* hit = std::memchr(begin, value, static_cast<std::size_t>(end - begin)))
            return position + (static_cast<const std::uint8_t*>(hit) - begin);
        // From position 4001 in a head block of 4096 bytes, 96 bytes are searched and the next
        // round starts at 4097.
        position += end - begin;
    }
}

}  // namespace tavrix
