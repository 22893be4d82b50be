#pragma once
// Writes the control's type library, the file that the component carries as
// its TYPELIB resource and that hosts read before they create a control.
#include <windows.h>

namespace tavrix::windows_platform::typelib {

// Writes the library described by tavrixTypeLibrary() to path, a full path,
// for the system this program was built for (32- or 64-bit). Returns S_OK, or
// the first failure of the system's type library writer.
HRESULT writeTavrixTypeLibrary(const wchar_t* path);

}  // namespace tavrix::windows_platform::typelib
