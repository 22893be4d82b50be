#pragma once
// A frame list holds the frames of one kind that Read found, numbered from 1;
// number 0 is an empty entry that the list has from its creation. Before the
// first Clear or Read there is no list at all, which the count and field
// methods report as error 9.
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

// The number of entries; raises 9 (subscript out of range) when there is no
// list and 6 (overflow) when the count does not fit in 16 bits.
Integer entryCount(const FrameList& list);
// The entry numbered frameNumber, 0 being the empty one; raises 9 for a
// number past the count or below 0, and when there is no list.
const FrameEntry& entryAt(const FrameList& list, Integer frameNumber);

}  // namespace tavrix
