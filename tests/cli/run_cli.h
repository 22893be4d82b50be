#pragma once
// The command-line host of this build, run as a user runs it.
#include <cstdint>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace tavrix::test {

inline ProcessResult tavrixCli(std::vector<std::string> args) {
    args.insert(args.begin(), TAVRIX_CLI);
    return runProcess(args);
}

// A tag whose frames Read passes over (another version, or
// unsynchronisation) to read on behind it, and the reason the host gives.
struct PassedOverTag {
    std::uint8_t major, flags;
    std::string reason;
};
inline const std::vector<PassedOverTag>& passedOverTags() {
    static const std::vector<PassedOverTag> tags = {
        {4, 0, "ID3v2.4 tag: this control reads ID3v2.3 tags; Error event 100"},
        {2, 0, "ID3v2.2 tag: this control reads ID3v2.3 tags; Error event 100"},
        {3, 0x80, "ID3v2.3 tag with unsynchronisation: this control reads tags without it; Error event 101"},
    };
    return tags;
}

}  // namespace tavrix::test
