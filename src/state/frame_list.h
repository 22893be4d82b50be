#pragma once
// The frame lists: arrays with lower bound 0 whose element 0 is never an
// entry. A list that has not been dimensioned yet does not exist at all.
#include <cstdint>
#include <vector>

#include "base/checked.h"
#include "base/text.h"

namespace tavrix {

struct FrameEntry {
    Text Label;
    Text Value;
};

class FrameList {
public:
    bool exists() const { return exists_; }
    // Re-creates the list with element 0 alone. The entries of the list it
    // replaces stay behind as storage: the next tag's texts are written into
    // their strings instead of into new ones.
    void recreate() {
        exists_ = true;
        if (elements_.empty()) elements_.emplace_back();
        count_ = 1;
    }
    // Grows the list by one empty element and returns it, the new last element.
    FrameEntry& append() {
        if (count_ == elements_.size()) {
            ++count_;
            return elements_.emplace_back();
        }
        FrameEntry& entry = elements_[count_++];
        entry.Label.clear();
        entry.Value.clear();
        return entry;
    }
    // The upper bound: the number of entries. Only for an existing list.
    std::int64_t upperBound() const { return static_cast<std::int64_t>(count_) - 1; }
    const FrameEntry& element(std::size_t index) const { return elements_[index]; }
    std::size_t elementCount() const { return exists_ ? count_ : 0; }

private:
    bool exists_ = false;
    std::size_t count_ = 0;  // the list's elements: the first count_ of elements_
    std::vector<FrameEntry> elements_;
};

// The number of entries; 9 for a list that does not exist, 6 above 32767.
Integer entryCount(const FrameList& list);
// The entry numbered frameNumber (0 is the empty element 0); 9 outside 0 to
// the count, and for a list that does not exist.
const FrameEntry& entryAt(const FrameList& list, Integer frameNumber);

}  // namespace tavrix
