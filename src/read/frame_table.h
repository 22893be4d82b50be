#pragma once
// The frame table of one Read: every ID3v2.3 frame header of the tag, then
// each frame's data. Records are numbered from 1; element 0 stays empty.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavrix {

struct ReadContext;

struct FrameRecord {
    std::array<std::uint8_t, 4> FrameID{};
    std::int32_t Size = 0;      // the data's bytes behind the header, all inside the tag
    std::int64_t DataPos = 0;   // 1-based position of the first data byte
    // The data as the lists take it: behind the bytes that the format flags
    // add, inflated when compressed (ReadContext::inflatedFrames holds it
    // then). Empty until the data pass; empty for APIC.
    std::span<const std::uint8_t> Data;
    std::uint8_t formatFlags = 0;  // the header's second flag byte
    bool passedOver = false;       // encrypted, or compressed and not inflatable: no list takes it

    bool is(std::string_view id) const {
        return id.size() == 4 && FrameID[0] == static_cast<std::uint8_t>(id[0]) &&
               FrameID[1] == static_cast<std::uint8_t>(id[1]) &&
               FrameID[2] == static_cast<std::uint8_t>(id[2]) &&
               FrameID[3] == static_cast<std::uint8_t>(id[3]);
    }
};

using FrameTable = std::vector<FrameRecord>;

// Scans the frame headers from firstPosition (11, or behind an extended
// header) while tagSize is greater than the next header's position. A header
// is read only where its ten bytes lie inside the tag, and a frame whose data
// would reach past the tag's end ends the scan without a record.
FrameTable scanFrameHeaders(ReadContext& ctx, std::int32_t tagSize, std::int64_t firstPosition = 11);

// Reads each frame's data in table order; APIC frames go to the picture
// extraction instead. A picture that cannot be loaded costs its frame alone
// (ReadContext::frameDamage).
void readFrameData(ReadContext& ctx, FrameTable& table);

}  // namespace tavrix
