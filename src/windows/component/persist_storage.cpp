// The control saved in a storage, for containers that keep their controls
// in compound files: the stream form's bytes in a stream "Contents", read and
// written by the object's IPersistStreamInit, so that both forms hold the
// same saved rows.
#include "windows/component/component_identity.h"
#include "windows/component/embedding.h"

namespace tavrix::component {

namespace {

constexpr wchar_t kContentsStream[] = L"Contents";

ComRef<IPersistStreamInit> streamForm(IUnknown& object) {
    ComRef<IPersistStreamInit> form;
    object.QueryInterface(IID_IPersistStreamInit, form.putVoid());
    return form;
}

}  // namespace

HRESULT STDMETHODCALLTYPE Embedding::GetClassID(CLSID* clsid) { return GetUserClassID(clsid); }

HRESULT STDMETHODCALLTYPE Embedding::IsDirty() { return container_.dirty() ? S_OK : S_FALSE; }

HRESULT STDMETHODCALLTYPE Embedding::InitNew(IStorage* storage) {
    if (!storage) return E_POINTER;
    if (storage_) return CO_E_ALREADYINITIALIZED;
    const ComRef<IPersistStreamInit> form = streamForm(outer_);
    const HRESULT hr = form ? form->InitNew() : E_NOINTERFACE;
    if (SUCCEEDED(hr)) storage_ = ComRef<IStorage>::share(storage);
    return hr;
}

HRESULT STDMETHODCALLTYPE Embedding::Load(IStorage* storage) {
    if (!storage) return E_POINTER;
    if (storage_) return CO_E_ALREADYINITIALIZED;
    ComRef<IStream> stream;
    HRESULT hr = storage->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (FAILED(hr)) return hr;
    const ComRef<IPersistStreamInit> form = streamForm(outer_);
    hr = form ? form->Load(stream.get()) : E_NOINTERFACE;
    if (SUCCEEDED(hr)) storage_ = ComRef<IStorage>::share(storage);
    return hr;
}

HRESULT STDMETHODCALLTYPE Embedding::Save(IStorage* storage, BOOL) {
    if (!storage) return E_POINTER;
    HRESULT hr = WriteClassStg(storage, identity().clsid);
    if (FAILED(hr)) return hr;
    ComRef<IStream> stream;
    hr = storage->CreateStream(kContentsStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
    if (FAILED(hr)) return hr;
    const ComRef<IPersistStreamInit> form = streamForm(outer_);
    if (!form) return E_NOINTERFACE;
    // Written, the control is no longer changed against what was saved.
    hr = form->Save(stream.get(), TRUE);
    // Between Save and SaveCompleted the container may hand over another
    // storage; the one held stays until then.
    return hr;
}

HRESULT STDMETHODCALLTYPE Embedding::SaveCompleted(IStorage* storage) {
    if (storage) storage_ = ComRef<IStorage>::share(storage);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Embedding::HandsOffStorage() {
    storage_ = {};
    return S_OK;
}

}  // namespace tavrix::component
