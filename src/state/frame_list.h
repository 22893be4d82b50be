#pragma once
// The frame lists: arrays with lower bound 0 whose element 0 is never an
// entry. A list that has not been dimensioned yet does not exist at all.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/text.h"

namespace tavrix {

struct FrameEntry {
    Text Label;
    Text Value;
};

class FrameList {
public:
    bool exists() const { return elements_.has_value(); }
    // Re-creates the list with element 0 alone. The storage of the list it
    // replaces is kept: the next tag fills it again without growing it anew.
    void recreate() {
        if (!elements_) elements_.emplace();
        elements_->clear();
        elements_->emplace_back();
    }
    // Grows the list by one element and returns the new last element.
    FrameEntry& append() { return elements_->emplace_back(); }
    // The upper bound: the number of entries. Only for an existing list.
    std::int64_t upperBound() const { return static_cast<std::int64_t>(elements_->size()) - 1; }
    const FrameEntry& element(std::size_t index) const { return (*elements_)[index]; }
    std::size_t elementCount() const { return exists() ? elements_->size() : 0; }

private:
    std::optional<std::vector<FrameEntry>> elements_;
};

}  // namespace tavrix
