#pragma once
// Why a Read that raised the Error event passed over the frames of the ID3v2
// tag, in words for the person at the terminal.
#include <optional>
#include <string>
#include <vector>

#include "control/tavrix.h"

namespace tavrix {

// Error event codes after which Read passes over the tag's frames and reads
// on behind the tag.
inline constexpr Integer kOtherVersionEvent = 100;
inline constexpr Integer kUnsynchronisationEvent = 101;

// For a Read that raised 100 or 101, the reason, e.g. "ID3v2.4 tag: this
// control reads ID3v2.3 tags; Error event 100". The version is read from the
// file's own header, which the control does not keep. nullopt for a Read
// that raised neither.
std::optional<std::string> stopReason(FileAccess& files, const Text& filename, const std::vector<Integer>& events);

}  // namespace tavrix
