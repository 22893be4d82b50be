#include "windows/ole_picture_loader.h"

#include <windows.h>
#include <olectl.h>

#include <limits>

#include "base/runtime_error.h"
#include "windows/com_errors.h"
#include "windows/ole_picture.h"

namespace tavrix::windows_platform {

namespace {

// A stream over a moveable memory block that the stream frees.
IStream* streamOfFile(OpenFile& file, LONG& size) {
    const std::int64_t length = file.length();
    if (length <= 0) raise(err::InvalidPicture);
    if (length > std::numeric_limits<LONG>::max()) raise(err::OutOfMemory);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length));
    if (!memory) raise(err::OutOfMemory);
    void* bytes = GlobalLock(memory);
    std::size_t read = 0;
    try {
        read = file.readAt(0, {static_cast<std::uint8_t*>(bytes), static_cast<std::size_t>(length)});
    } catch (...) {
        GlobalUnlock(memory);
        GlobalFree(memory);
        throw;
    }
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        raise(err::OutOfMemory);
    }
    size = static_cast<LONG>(read);
    return stream;
}

}  // namespace

PictureRef OlePictureLoader::loadPicture(const Text& path) {
    if (path.empty()) return emptyOlePicture();
    LONG size = 0;
    IStream* stream = nullptr;
    {
        const auto file = files_.openForReading(path);
        stream = streamOfFile(*file, size);
    }
    IPictureDisp* dispatch = nullptr;
    // fRunmode FALSE keeps the original format, so that a saved picture
    // keeps the bytes it was loaded from.
    const HRESULT hr = OleLoadPicture(stream, size, FALSE, IID_IPictureDisp, reinterpret_cast<void**>(&dispatch));
    stream->Release();
    if (FAILED(hr) || !dispatch) {
        const int number = errorNumberOfHresult(hr);
        raise(number == err::OutOfMemory ? number : err::InvalidPicture);
    }
    try {
        PictureRef picture = pictureFromOle(dispatch);
        dispatch->Release();
        return picture;
    } catch (...) {
        dispatch->Release();
        throw;
    }
}

}  // namespace tavrix::windows_platform
