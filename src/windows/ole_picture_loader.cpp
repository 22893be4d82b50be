#include "windows/ole_picture_loader.h"

#include <windows.h>
#include <olectl.h>


#include "base/runtime_error.h"
#include "pictures/decode_limits.h"
#include "pictures/picture_header.h"
#include "windows/com_errors.h"
#include "windows/ole_picture.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

namespace {

// A stream over the file's bytes, once their header has shown them to be a
// picture the system's loader reads and may read safely: it trusts the
// sizes of a header and reads past the bytes it was given where they lie.
ComRef<IStream> checkedStreamOfFile(OpenFile& file, LONG& size) {
    const std::int64_t length = file.length();
    if (length <= 0 || length > kDecodeLimits.memoryBytes) raise(err::InvalidPicture);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length)));
    if (!memory) raise(err::OutOfMemory);
    {
        const GlobalLockGuard locked(memory.get());
        if (!locked.bytes()) raise(err::OutOfMemory);
        auto* bytes = static_cast<std::uint8_t*>(locked.bytes());
        const std::size_t read = file.readAt(0, {bytes, static_cast<std::size_t>(length)});
        checkStandardLoaderPicture({bytes, read});
        size = static_cast<LONG>(read);
    }
    ComRef<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(memory.get(), TRUE, stream.put())) || !stream) raise(err::OutOfMemory);
    // The stream frees the block from here on.
    memory.release();
    // The block may be larger than asked for: the loader sees the bytes read.
    ULARGE_INTEGER checked{};
    checked.QuadPart = static_cast<ULONGLONG>(size);
    stream->SetSize(checked);
    return stream;
}

}  // namespace

PictureRef OlePictureLoader::loadPicture(const Text& path) {
    if (path.empty()) return emptyOlePicture();
    LONG size = 0;
    ComRef<IStream> stream;
    {
        const auto file = files_.openForReading(path);
        stream = checkedStreamOfFile(*file, size);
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
