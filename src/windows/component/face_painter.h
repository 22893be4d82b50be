#pragma once
// The control's face painted into a device context: the core's 38 x 38
// picture, stretched to the rectangle the caller gives.
#include <windows.h>

namespace tavrix::windows_platform::component {

// Paints the face into bounds (logical units of dc). False when the device
// context refuses the picture.
bool paintFace(HDC dc, const RECT& bounds);

}  // namespace tavrix::windows_platform::component
