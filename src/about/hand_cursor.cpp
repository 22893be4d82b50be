/*
 * Holds the link's hand pointer as rows of text, one character per pixel: X for the outline, o for
 * the white inside and a dot for what lies outside the hand.
 */
#include "about/about_form.h"

namespace tavrix {

namespace {

// A white hand with a black outline, its index finger pointing up; the hot
// spot is the tip of that finger.
constexpr std::array<std::string_view, 32> kHandRows{
    ".......XX.......................",
    "......XooX......................",
    "......XooX......................",
    "......XooX......................",
    "......XooX......................",
    "......XooXXX....................",
    "......XooXooXXX.................",
    "......XooXooXooXXX..............",
    "......XooXooXooXooX.............",
    "..XX..XooXooXooXooX.............",
    ".XooX.XooXooXooXooX.............",
    ".XoooXooooooooooooX.............",
    "..XoooooooooooooooX.............",
    "...XooooooooooooooX.............",
    "....XoooooooooooooX.............",
    "....XooooooooooooX..............",
    ".....XoooooooooooX..............",
    ".....XooooooooooX...............",
    "......XoooooooooX...............",
    "......XoooooooooX...............",
    "......XXXXXXXXXXX...............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// The hot spot is column 7, row 0, where the first X of the top row stands; moving the drawing
// means changing these two numbers as well. A row left out of the array would still compile and
// leave an empty last row.
constexpr CursorImage kHand{32, 32, 16, 7, 0, kHandRows};

}  // namespace

// The image is a constant that lasts as long as the program, so a form may keep its address.
const CursorImage& handCursor() { return kHand; }

}  // namespace tavrix
