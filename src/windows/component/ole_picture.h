#pragma once
// The control's pictures as OLE picture objects, as automation clients take
// and hand them, and OLE pictures as the control's pictures. The platform's
// OLE pictures do the work; this is the COM side's reference handling.
#include <ocidl.h>
#include <olectl.h>

#include "base/picture.h"
#include "windows/owned.h"

namespace tavrix::component {

using windows_platform::ComRef;

// The OLE picture of a picture: its own if it has one, else one made from
// its pixels (the empty picture for a picture of kind none). Null for null.
ComRef<IPictureDisp> toPictureDisp(const PictureRef& picture);

// The picture behind an OLE picture object; null when the object is no picture.
PictureRef fromOlePicture(IUnknown* object);

}  // namespace tavrix::component
