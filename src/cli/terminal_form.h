#pragma once
// The About box in a terminal: the form's controls laid out on a grid of
// character cells, each cell 90 x 150 twips (6 x 10 pixels), in a frame with
// the caption and a line that names the keys.
#include <iosfwd>
#include <string>
#include <vector>

#include "about/about_form.h"

namespace tavrix::cli {

inline constexpr Twips kCellWidthTwips = 90;
inline constexpr Twips kCellHeightTwips = 150;

// The keys of the box: Enter or o presses OK, Escape is the close box, w
// clicks the link.
inline constexpr char kLinkKey = 'w';

// The lines of the box; with ansi, the link is blue and underlined and the
// logo blue.
std::vector<std::string> renderFormText(const AboutForm& form, bool ansi);

// The form's first control of that kind, or null.
const FormControl* firstOf(const AboutForm& form, FormControlKind kind);

// Shows the box on out and reads keys from the file descriptor until the
// box is closed or the input ends. A terminal is put into single-key mode
// meanwhile and restored afterwards.
void runFormInTerminal(const AboutForm& form, int inputFd, std::ostream& out, bool ansi);

}  // namespace tavrix::cli
