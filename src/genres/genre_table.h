#pragma once
// The genre names by ID3v1 genre number: 0 to 125 named, 126 to 255 empty.
#include <array>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace tavrix {

inline constexpr int kNamedGenreCount = 126;
extern const std::array<std::string_view, kNamedGenreCount> kGenreNames;

class GenreTable {
public:
    // Filled once when the control is initialised.
    void fill();
    // The entry at index; an index outside 0 to 255 raises error 9.
    const Text& at(std::int64_t index) const;

private:
    std::array<Text, 256> names_;
};

}  // namespace tavrix
