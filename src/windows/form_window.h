#pragma once
// A form shown as a modal dialog window of its own: the window, its
// controls, their fonts, colours and mouse pointers all come from the form's
// data, at 15 twips a pixel.
#include "platform/form.h"

namespace tavrix::windows_platform {

inline constexpr int kTwipsPerPixel = 15;

// Shows the form in a new window, centred on the screen, and returns when it
// has been closed: by a control that closes the form, by Enter (the first
// command button), by Escape or by the close box. Meanwhile the thread's
// other windows take no input. A WM_QUIT that arrives while the window is
// open closes it and is left in the queue for the host's own message loop.
void showFormModal(const AboutForm& form);

}  // namespace tavrix::windows_platform
