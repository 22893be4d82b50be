#include "windows/ole_picture_loader.h"

#include <windows.h>
#include <olectl.h>

#include <utility>

#include "base/runtime_error.h"
#include "pictures/decode_limits.h"
#include "pictures/picture_header.h"
#include "windows/com_errors.h"
#include "windows/ole_picture.h"

namespace tavrix::windows_platform {

namespace {

// A moveable memory block, freed unless a stream took it over.
class MemoryBlock {
public:
    explicit MemoryBlock(std::size_t size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (!memory_) raise(err::OutOfMemory);
    }
    ~MemoryBlock() {
        if (memory_) GlobalFree(memory_);
    }
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;
    HGLOBAL get() const { return memory_; }
    HGLOBAL release() { return std::exchange(memory_, nullptr); }

private:
    HGLOBAL memory_;
};

class Locked {
public:
    explicit Locked(HGLOBAL memory) : memory_(memory), bytes_(static_cast<std::uint8_t*>(GlobalLock(memory))) {
        if (!bytes_) raise(err::OutOfMemory);
    }
    ~Locked() { GlobalUnlock(memory_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    std::uint8_t* bytes() const { return bytes_; }

private:
    HGLOBAL memory_;
    std::uint8_t* bytes_;
};

// A stream over the file's bytes, once their header has shown them to be a
// picture the system's loader reads and may read safely: it trusts the
// sizes of a header and reads past the bytes it was given where they lie.
IStream* checkedStreamOfFile(OpenFile& file, LONG& size) {
    const std::int64_t length = file.length();
    if (length <= 0 || length > kDecodeLimits.memoryBytes) raise(err::InvalidPicture);
    MemoryBlock memory(static_cast<std::size_t>(length));
    {
        const Locked bytes(memory.get());
        const std::size_t read = file.readAt(0, {bytes.bytes(), static_cast<std::size_t>(length)});
        checkStandardLoaderPicture({bytes.bytes(), read});
        size = static_cast<LONG>(read);
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory.get(), TRUE, &stream)) || !stream) raise(err::OutOfMemory);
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
    IStream* stream = nullptr;
    {
        const auto file = files_.openForReading(path);
        stream = checkedStreamOfFile(*file, size);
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
