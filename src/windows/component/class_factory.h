#pragma once
#include <unknwn.h>

#include <atomic>
#include <memory>

namespace tavrix::windows_platform::component {

// Makes Tavrix objects; its server locks keep the module loaded. A factory
// itself does not: DllCanUnloadNow counts objects and locks alone, and a
// client that keeps a factory locks the server, as COM's rules ask.
class ObjectPlatform;

class ClassFactory final : public IClassFactory {
public:
    // What the objects run on: the Windows platform, unless a test gives
    // one of its own.
    using PlatformMaker = std::unique_ptr<ObjectPlatform> (*)();
    explicit ClassFactory(PlatformMaker makePlatform = nullptr) : makePlatform_(makePlatform) {}
    virtual ~ClassFactory() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    PlatformMaker makePlatform_;
    std::atomic<ULONG> references_{1};
};

}  // namespace tavrix::windows_platform::component
