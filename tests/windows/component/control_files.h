#pragma once
// The audio files the component's tests read, and a sink for its event.
#include <oaidl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "fixtures/tag_builder.h"
#include "scratch_folder.h"

namespace tavrix::test {

// An ID3v2.3 tag with a TPE2 frame, MPEG 1 layer III audio at 128 kbit/s,
// 44.1 kHz, joint stereo, and an ID3v1.1 tag: "Song", "Artist", "Album",
// "2001", "Comment", track 7, genre 17 (Rock).
fixtures::Bytes taggedFile();
// An ID3v2.4 tag, which Read reports through its Error event with 100.
fixtures::Bytes v24File();

// Writes bytes into the folder and returns the file's full path.
std::wstring writeFile(const ScratchFolder& dir, const wchar_t* name, const fixtures::Bytes& bytes);

// An event sink reached through IDispatch alone, as script engines' are. It
// may be called from another thread than its maker's (a client in the
// multithreaded apartment).
class EventSink final : public TestObject<IDispatch> {
public:
    struct Call {
        DISPID id;
        VARTYPE type;
        short value;
    };
    // Room for that many calls, so that a call allocates nothing.
    void reserve(std::size_t calls) {
        const std::lock_guard lock(mutex_);
        calls_.reserve(calls);
    }
    std::vector<Call> calls() const {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace tavrix::test
