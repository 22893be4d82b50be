/*
 * Builds small tagged audio files in memory, writes them to disk for a control to read, and
 * records the events it fires. Bytes from a builder go through writeFile, whose returned path the
 * control is given; Invoke then logs each event under the mutex that calls() also takes.
 */
#include "control_files.h"

#include <windows.h>

#include "windows/owned.h"

namespace tavrix::test {

using namespace std::string_literals;

fixtures::Bytes taggedFile() {
    return fixtures::TagBuilder()
        .v23()
        .frame("TPE2", "\0Band"s)
        .padding(20)
        .audioFrames(4, 0xFFFB9064)
        .id3v1({.song = "Song", .artist = "Artist", .album = "Album", .year = "2001", .comment = "Comment",
                .track = 7, .genre = 17})
        .bytes();
}

fixtures::Bytes v24File() { return fixtures::TagBuilder().id3v2(4).frame("TIT2", "\0T"s).audioFrames(2).bytes(); }

std::wstring writeFile(const ScratchFolder& dir, const wchar_t* name, const fixtures::Bytes& bytes) {
    const std::wstring path = (dir.path() / name).wstring();
    // Share mode 0 bars other opens while this handle is open; CREATE_ALWAYS replaces a file of
    // the same name.
    const windows_platform::KernelHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return path;
}

HRESULT STDMETHODCALLTYPE EventSink::QueryInterface(REFIID iid, void** object) {
    *object = nullptr;
    // Both IIDs get the same IDispatch face, so the sink has one identity.
    if (answer<IDispatch>(iid, IID_IUnknown, object) || answer<IDispatch>(iid, IID_IDispatch, object)) return S_OK;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE EventSink::GetTypeInfoCount(UINT* n) {
    *n = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                            UINT*) {
    const VARIANTARG& arg = params->rgvarg[0];
    {
        const std::lock_guard lock(mutex_);
        // Copied before the write below: an incoming 100 is logged as 100, though the caller gets
        // 5 back. Other argument types log -1.
        calls_.push_back({id, arg.vt, arg.vt == (VT_BYREF | VT_I2) ? *arg.piVal : short{-1}});
    }
    // A handler may change ErrNum; the control does not look at it again.
    if (arg.vt == (VT_BYREF | VT_I2)) *arg.piVal = 5;
    return S_OK;
}

}  // namespace tavrix::test
