#pragma once
#include "about/about_form.h"

namespace tavrix {

// Renders the box as a window: a frame with a tool window's small title bar
// and close box, around the client area at twipsPerPixel. Texts are drawn in
// the built-in bitmap font.
PictureRef renderAboutBox(const AboutForm& form, int twipsPerPixel);

}  // namespace tavrix
