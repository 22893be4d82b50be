#include "windows/ole_picture_loader.h"

#include <windows.h>
#include <olectl.h>

#include <limits>

#include "base/runtime_error.h"
#include "windows/com_errors.h"
#include "windows/ole_picture.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

namespace {

// A stream over a moveable memory block that the stream frees.
ComRef<IStream> streamOfFile(OpenFile& file, LONG& size) {
    const std::int64_t length = file.length();
    if (length <= 0) raise(err::InvalidPicture);
    if (length > std::numeric_limits<LONG>::max()) raise(err::OutOfMemory);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length)));
    if (!memory) raise(err::OutOfMemory);
    std::size_t read = 0;
    {
        const GlobalLockGuard bytes(memory.get());
        if (!bytes.bytes()) raise(err::OutOfMemory);
        read = file.readAt(0, {static_cast<std::uint8_t*>(bytes.bytes()), static_cast<std::size_t>(length)});
    }
    ComRef<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(memory.get(), TRUE, stream.put()))) raise(err::OutOfMemory);
    // The stream frees the block from here on.
    memory.release();
    size = static_cast<LONG>(read);
    return stream;
}

}  // namespace

PictureRef OlePictureLoader::loadPicture(const Text& path) {
    if (path.empty()) return emptyOlePicture();
    LONG size = 0;
    ComRef<IStream> stream;
    {
        const auto file = files_.openForReading(path);
        stream = streamOfFile(*file, size);
    }
    ComRef<IPictureDisp> dispatch;
    // fRunmode FALSE keeps the original format, so that a saved picture
    // keeps the bytes it was loaded from.
    const HRESULT hr = OleLoadPicture(stream.get(), size, FALSE, IID_IPictureDisp, dispatch.putVoid());
    if (FAILED(hr) || !dispatch) {
        const int number = errorNumberOfHresult(hr);
        raise(number == err::OutOfMemory ? number : err::InvalidPicture);
    }
    return pictureFromOle(dispatch.get());
}

}  // namespace tavrix::windows_platform
