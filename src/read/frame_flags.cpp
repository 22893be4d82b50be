#include "read/frame_flags.h"

#include <utility>

#include <zlib.h>

namespace tavrix {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Deflate's best case: no stream inflates to more than 1032 times its own
// size. A declared size beyond that cannot be true, and nothing is allocated
// for it.
constexpr std::int64_t kLargestInflationRatio = 1032;

bool inflateInto(Bytes compressed, std::int64_t decompressedSize, std::vector<std::uint8_t>& out) {
    if (decompressedSize > kLargestInflatedFrame ||
        decompressedSize > static_cast<std::int64_t>(compressed.size()) * kLargestInflationRatio)
        return false;
    out.resize(static_cast<std::size_t>(decompressedSize));
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    // Both sizes are below 2^32 here: a frame's data is at most 28 bits long.
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    // zlib refuses a null place for its output, even for no bytes.
    Bytef noRoom = 0;
    stream.next_out = out.empty() ? &noRoom : out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // One call with all the input and all the room: a stream that needs more
    // room than the decompressed size says is as false as one that ends short.
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == out.size();
    inflateEnd(&stream);
    return whole;
}

}  // namespace

std::optional<Bytes> plainFrameData(Bytes stored, std::uint8_t formatFlags,
                                    std::vector<std::vector<std::uint8_t>>& inflated) {
    const bool compressed = formatFlags & frame_flags::kCompression;
    const std::size_t added = (compressed ? 4 : 0) + (formatFlags & frame_flags::kEncryption ? 1 : 0) +
                              (formatFlags & frame_flags::kGrouping ? 1 : 0);
    if (stored.size() < added || formatFlags & frame_flags::kEncryption) return std::nullopt;
    const Bytes data = stored.subspan(added);
    if (!compressed) return data;
    const std::int64_t decompressedSize =
        std::int64_t{stored[0]} << 24 | std::int64_t{stored[1]} << 16 | std::int64_t{stored[2]} << 8 | stored[3];
    // Each frame's data in a buffer of its own, which stays where it is while
    // the list of them grows.
    std::vector<std::uint8_t> out;
    if (!inflateInto(data, decompressedSize, out)) return std::nullopt;
    return Bytes(inflated.emplace_back(std::move(out)));
}

}  // namespace tavrix
