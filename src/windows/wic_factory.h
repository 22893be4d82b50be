#pragma once
// The system's imaging component (WIC), as the PNG codec and the picture
// decoder's stand-in reach it. COM must be started on the calling thread.
#include <windows.h>
#include <wincodec.h>

#include "base/runtime_error.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

// A failure of the imaging component is a picture it cannot read or write.
inline void checkWic(HRESULT hr) {
    if (FAILED(hr)) raise(err::InvalidPicture);
}

inline ComRef<IWICImagingFactory> wicFactory() {
    ComRef<IWICImagingFactory> made;
    checkWic(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              made.putVoid()));
    return made;
}

}  // namespace tavrix::windows_platform
