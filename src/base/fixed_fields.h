#pragma once
// Moving text between string properties and fixed-width, NUL-filled fields.
// Both helpers rewrite the caller's variable and return the same text.
#include "base/checked.h"
#include "base/text.h"

namespace tavrix {

// Removes the character with the given code from the front, then the back.
Text StripChar(Text& text, const Integer& code);
// Fills up with the character of the given code, or cuts, to exactly width
// characters; a width of 0 or less leaves the text as it is.
Text PadToLength(Text& text, const Integer& width, const Integer& code);

}  // namespace tavrix
