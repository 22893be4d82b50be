#pragma once
// What the phases of one Read share.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/checked.h"
#include "base/runtime_error.h"
#include "read/file_blocks.h"
#include "state/tavrix_state.h"

namespace tavrix {

// The errors of one damaged frame: a split at a missing zero byte (5), a
// picture that its loader cannot read (481), a picture type without a slot
// (340). Such a frame costs only itself: Read goes on with the rest of the
// file and raises the first of them at its end. Every other error, those of
// the file itself, ends Read where it arises.
constexpr bool isFrameDamage(int number) {
    return number == err::InvalidProcedureCall || number == err::InvalidPicture ||
           number == err::ControlArrayElementMissing;
}

struct ReadContext {
    TavrixState& state;
    FileBlocks& file;
    std::function<void(Integer)> raiseErrorEvent;
    // The picture step of the data pass: loads the attached picture of the
    // APIC frame whose data (flags' bytes removed, inflated) is frame and
    // begins in the file at dataPos. None: pictures are passed over like
    // frames of no list.
    std::function<void(std::span<const std::uint8_t> frame, std::int64_t dataPos)> extractPicture;
    // The first error of a damaged frame, raised when every phase has run.
    std::optional<RuntimeError> frameDamage{};
    // The data of the compressed frames, inflated: the frame table's records
    // show it while Read runs.
    std::vector<std::vector<std::uint8_t>> inflatedFrames{};

    // Keeps the error of a damaged frame for the end of Read, when it is the
    // first.
    void keepFrameDamage(const RuntimeError& error) {
        if (!frameDamage) frameDamage = error;
    }
};

}  // namespace tavrix
