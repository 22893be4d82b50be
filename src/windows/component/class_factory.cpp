/*
 * Hands out Tavrix objects to COM clients by passing each creation request on to
 * TavrixObject::create. The factory's own lifetime hangs on references_, while server locks go to
 * the module's count, so neither count affects the other. Calls other than the two counting ones
 * run their bodies inside enterCom.
 */
#include "windows/component/class_factory.h"

#include "windows/component/component_identity.h"
#include "windows/component/component_module.h"
#include "windows/component/error_info.h"
#include "windows/component/tavrix_object.h"

namespace tavrix::windows_platform::component {

HRESULT STDMETHODCALLTYPE ClassFactory::QueryInterface(REFIID iid, void** object) {
    return enterCom(
        "IClassFactory::QueryInterface",
        [&]() -> HRESULT {
            if (!object) return E_POINTER;
            *object = nullptr;
            if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        },
        [&] { return interfaceText(iid); });
}

ULONG STDMETHODCALLTYPE ClassFactory::AddRef() {
    return tracedCount("IClassFactory::AddRef", ++references_);
}

ULONG STDMETHODCALLTYPE ClassFactory::Release() {
    // The remaining count is kept in a local because references_ is gone once the factory has
    // deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return tracedCount("IClassFactory::Release", left);
}

HRESULT STDMETHODCALLTYPE ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    return enterCom(
        "IClassFactory::CreateInstance",
        [&]() -> HRESULT {
            if (!object) return E_POINTER;
            *object = nullptr;
            // The out pointer is already null here, so a refused caller is left with no stale
            // value.
            if (outer) return CLASS_E_NOAGGREGATION;
            // The maker runs once per creation, and the new object takes over the platform it
            // returns.
            return makePlatform_ ? TavrixObject::create(iid, object, makePlatform_())
                                 : TavrixObject::create(iid, object);
        },
        [&] { return interfaceText(iid); });
}

HRESULT STDMETHODCALLTYPE ClassFactory::LockServer(BOOL lock) {
    return enterCom("IClassFactory::LockServer", [&] {
        if (lock)
            addModuleReference();
        else
            releaseModuleReference();
    });
}

}  // namespace tavrix::windows_platform::component
