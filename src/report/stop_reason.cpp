#include "report/stop_reason.h"

#include <algorithm>
#include <array>

namespace tavrix {

namespace {

// The major version byte of the file's ID3v2 header, or nullopt when the file
// can no longer be read or holds no such header.
std::optional<int> majorVersionOf(FileAccess& files, const Text& filename) {
    try {
        std::array<std::uint8_t, 4> head{};
        if (files.openForReading(filename)->readAt(0, head) != head.size()) return std::nullopt;
        if (head[0] != 'I' || head[1] != 'D' || head[2] != '3') return std::nullopt;
        return head[3];
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

bool raised(const std::vector<Integer>& events, Integer code) {
    return std::find(events.begin(), events.end(), code) != events.end();
}

}  // namespace

std::optional<std::string> stopReason(FileAccess& files, const Text& filename, const std::vector<Integer>& events) {
    if (raised(events, kOtherVersionEvent)) {
        const std::optional<int> major = majorVersionOf(files, filename);
        const std::string tag = major ? "ID3v2." + std::to_string(*major) + " tag" : "ID3v2 tag of another version";
        return tag + ": this control reads ID3v2.3 tags; Error event " + std::to_string(kOtherVersionEvent);
    }
    if (raised(events, kUnsynchronisationEvent))
        return "ID3v2.3 tag with unsynchronisation: this control reads tags without it; Error event " +
               std::to_string(kUnsynchronisationEvent);
    return std::nullopt;
}

}  // namespace tavrix
