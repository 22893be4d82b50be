// The component's entry points for class creation and unloading, and the
// state the module keeps for the whole process.
#include "windows/component/component_module.h"

#include <oleauto.h>

#include <atomic>
#include <memory>

#include "windows/component/class_factory.h"
#include "windows/component/component_identity.h"
#include "windows/component/error_info.h"
#include "windows/window_class.h"

namespace tavrix::windows_platform::component {

namespace {

std::atomic<long> g_references{0};

SRWLOCK g_typeLibraryLock = SRWLOCK_INIT;
ITypeLib* g_typeLibrary = nullptr;  // the module's reference, released by DllCanUnloadNow

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    SRWLOCK& lock_;
};

// The module's own reference to the type library, given back once nothing
// of the module is in use: DllCanUnloadNow's yes is the last word before the
// system unloads the file. Never at detach, which runs under the loader lock,
// where calling into oleaut32 (and through it other DLLs) may deadlock, and
// at the process's end finds other modules gone.
void releaseTypeLibrary() noexcept {
    const ExclusiveLock lock(g_typeLibraryLock);
    ComRef<ITypeLib>::adopt(std::exchange(g_typeLibrary, nullptr));
}

}  // namespace

HMODULE moduleHandle() noexcept { return ProcessWindowClass::module(); }

std::wstring modulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(moduleHandle(), path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void addModuleReference() noexcept { g_references.fetch_add(1, std::memory_order_relaxed); }
void releaseModuleReference() noexcept { g_references.fetch_sub(1, std::memory_order_acq_rel); }
long moduleReferences() noexcept { return g_references.load(std::memory_order_acquire); }

HRESULT typeLibrary(ComRef<ITypeLib>& library) noexcept {
    library = {};
    try {
        const ExclusiveLock lock(g_typeLibraryLock);
        if (!g_typeLibrary) {
            const HRESULT hr = LoadTypeLibEx(modulePath().c_str(), REGKIND_NONE, &g_typeLibrary);
            if (FAILED(hr)) {
                g_typeLibrary = nullptr;
                return hr;
            }
        }
        library = ComRef<ITypeLib>::share(g_typeLibrary);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace tavrix::windows_platform::component

using namespace tavrix::windows_platform;
using namespace tavrix::windows_platform::component;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return tavrix::windows_platform::enterCallback("DllMain", FALSE, [&]() -> BOOL {
        if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
        // Unloaded from a process that goes on (not the process's own end,
        // when the system reclaims everything and other modules may be gone).
        if (reason == DLL_PROCESS_DETACH && reserved == nullptr) unregisterWindowClasses();
        return TRUE;
    });
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return enterCom(
        "DllGetClassObject",
        [&]() -> HRESULT {
            if (!object) return E_POINTER;
            *object = nullptr;
            if (!IsEqualCLSID(clsid, identity().clsid)) return CLASS_E_CLASSNOTAVAILABLE;
            const ComRef<IClassFactory> factory = ComRef<IClassFactory>::adopt(new ClassFactory());
            return factory->QueryInterface(iid, object);
        },
        [&] { return guidText(clsid) + " " + interfaceText(iid); });
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return enterCom("DllCanUnloadNow", []() -> HRESULT {
        if (moduleReferences() != 0) return S_FALSE;
        releaseTypeLibrary();
        return S_OK;
    });
}
