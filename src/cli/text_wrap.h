#pragma once
#include <vector>

#include "base/text.h"

namespace tavrix {

// Breaks text into lines of at most columns characters at its blanks, as a
// word-wrapping label does: the blanks at a break are dropped, a word longer
// than a line is cut.
std::vector<Text> wrapText(const Text& text, std::size_t columns);

}  // namespace tavrix
