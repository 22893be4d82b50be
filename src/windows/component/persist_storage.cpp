// The control saved in a storage, for containers that keep their controls
// in compound files: the stream form's bytes in a stream "Contents", read and
// written by the object's IPersistStreamInit, so that both forms hold the
// same saved rows.
#include "windows/component/component_identity.h"
#include "windows/component/embedding.h"
#include "windows/component/error_info.h"

namespace tavrix::windows_platform::component {

namespace {

constexpr wchar_t kContentsStream[] = L"Contents";

ComRef<IPersistStreamInit> streamForm(IUnknown& object) {
    ComRef<IPersistStreamInit> form;
    object.QueryInterface(IID_IPersistStreamInit, form.putVoid());
    return form;
}

}  // namespace

HRESULT STDMETHODCALLTYPE Embedding::GetClassID(CLSID* clsid) {
    return enterCom("IPersistStorage::GetClassID", [&]() -> HRESULT {
        if (!clsid) return E_POINTER;
        *clsid = identity().clsid;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::IsDirty() {
    return enterCom("IPersistStorage::IsDirty", [&] { return container_.dirty() ? S_OK : S_FALSE; });
}

HRESULT STDMETHODCALLTYPE Embedding::InitNew(IStorage* storage) {
    return enterCom("IPersistStorage::InitNew", [&]() -> HRESULT {
        if (!storage) return E_POINTER;
        if (storage_) return CO_E_ALREADYINITIALIZED;
        const ComRef<IPersistStreamInit> form = streamForm(outer_);
        const HRESULT hr = form ? form->InitNew() : E_NOINTERFACE;
        if (SUCCEEDED(hr)) storage_ = ComRef<IStorage>::share(storage);
        return hr;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::Load(IStorage* storage) {
    return enterCom("IPersistStorage::Load", [&]() -> HRESULT {
        if (!storage) return E_POINTER;
        if (storage_) return CO_E_ALREADYINITIALIZED;
        ComRef<IStream> stream;
        HRESULT hr =
            storage->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
        if (FAILED(hr)) return hr;
        const ComRef<IPersistStreamInit> form = streamForm(outer_);
        hr = form ? form->Load(stream.get()) : E_NOINTERFACE;
        if (SUCCEEDED(hr)) storage_ = ComRef<IStorage>::share(storage);
        return hr;
    });
}

HRESULT STDMETHODCALLTYPE Embedding::Save(IStorage* storage, BOOL) {
    return enterCom("IPersistStorage::Save", [&]() -> HRESULT {
        if (!storage) return E_POINTER;
        HRESULT hr = WriteClassStg(storage, identity().clsid);
        if (FAILED(hr)) return hr;
        ComRef<IStream> stream;
        hr = storage->CreateStream(kContentsStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                   stream.put());
        if (FAILED(hr)) return hr;
        const ComRef<IPersistStreamInit> form = streamForm(outer_);
        if (!form) return E_NOINTERFACE;
        // Written, the control is no longer changed against what was saved.
        // Between Save and SaveCompleted the container may hand over another
        // storage; the one held stays until then.
        return form->Save(stream.get(), TRUE);
    });
}

HRESULT STDMETHODCALLTYPE Embedding::SaveCompleted(IStorage* storage) {
    return enterCom("IPersistStorage::SaveCompleted", [&] {
        if (storage) storage_ = ComRef<IStorage>::share(storage);
    });
}

HRESULT STDMETHODCALLTYPE Embedding::HandsOffStorage() {
    return enterCom("IPersistStorage::HandsOffStorage", [&] { storage_ = {}; });
}

}  // namespace tavrix::windows_platform::component
