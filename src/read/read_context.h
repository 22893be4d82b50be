#pragma once
// What the phases of one Read share.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/checked.h"
#include "base/runtime_error.h"
#include "read/error_place.h"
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

// The data of one APIC frame (flags' bytes removed, inflated) as the picture
// step takes it: whole, or only its head where the step looks no further, so
// that the bytes of a picture that is not decoded stay unread.
class ApicFrameData {
public:
    // Data that is at hand whole, which begins in the file at dataPos.
    ApicFrameData(std::span<const std::uint8_t> data, std::int64_t dataPos)
        : data_(data), dataPos_(dataPos), size_(static_cast<std::int64_t>(data.size())) {}
    // The size bytes at dataPos of file, all of them in the file, read as
    // far as they are asked for; a read that fails names phase and the frame
    // of frameId, which stays where it is while this lives.
    ApicFrameData(FileBlocks& file, const char* phase, const std::uint8_t* frameId, std::int64_t dataPos,
                  std::int64_t size)
        : file_(&file), phase_(phase), frameId_(frameId), dataPos_(dataPos), size_(size) {}

    std::int64_t dataPos() const { return dataPos_; }
    std::int64_t size() const { return size_; }

    // The first bytes of the data: those loaded already when there are at
    // least least of them (or all of them), else one short read; all of the
    // data when it is at hand whole.
    std::span<const std::uint8_t> head(std::int64_t least) {
        if (!file_) return data_;
        setPlace();
        return file_->headAt(dataPos_, size_, least, kWhat);
    }
    std::span<const std::uint8_t> whole() {
        if (!file_) return data_;
        setPlace();
        return file_->bytesAt(dataPos_, size_, kWhat);
    }

private:
    static constexpr const char* kWhat = "the frame's data";
    void setPlace() { file_->setPlace(phase_, frameId_, frameHeaderOffset(dataPos_)); }

    std::span<const std::uint8_t> data_;
    FileBlocks* file_ = nullptr;
    const char* phase_ = nullptr;
    const std::uint8_t* frameId_ = nullptr;
    std::int64_t dataPos_;
    std::int64_t size_;
};

// The picture step of the data pass: loads the attached picture of each APIC
// frame. None: pictures are passed over like frames of no list.
struct PictureStep {
    std::function<void(ApicFrameData& frame)> load;
    // False for a step that reads no more of a picture than its head unless
    // the head leaves it in doubt: Read then reads the tag around the
    // pictures' bytes instead of all of it at once. Asked only where the
    // answer matters, a tag beyond the file's first read or a picture; none
    // is a step that takes pictures whole.
    std::function<bool()> takesWholePictures{};

    explicit operator bool() const { return static_cast<bool>(load); }
    bool wholePictures() const { return !takesWholePictures || takesWholePictures(); }
};

struct ReadContext {
    TavrixState& state;
    FileBlocks& file;
    std::function<void(Integer)> raiseErrorEvent;
    PictureStep extractPicture;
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
