/*
 * Asks the client site's IDispatch whether the control is running or being designed, with a stored
 * flag to fall back on, and tells the property notify sinks of changes.
 */
#include "windows/component/site_container.h"

#include <oleauto.h>
#include <olectl.h>

namespace tavrix::windows_platform::component {

bool SiteContainer::userMode() {
    if (!site_) return runTimeWithoutAmbients_;
    const ComRef<IDispatch> ambient = site_.query<IDispatch>(IID_IDispatch);
    if (!ambient) return runTimeWithoutAmbients_;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    OwnedVariant result;
    const HRESULT hr = ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT,
                                       DISPATCH_PROPERTYGET, &none, result.get(), nullptr, nullptr);
    bool runTime = runTimeWithoutAmbients_;
    // Converted in place, so a site may answer with another type: a VT_I4 of 1 becomes
    // VARIANT_TRUE.
    if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(result.get(), result.get(), 0, VT_BOOL)))
        runTime = result->boolVal != VARIANT_FALSE;
    return runTime;
}

void SiteContainer::propertyChanged(const Text& propertyName) {
    // Set before the sinks are told, so a sink that asks IsDirty from within OnChanged gets S_OK.
    dirty_ = true;
    const DISPID id = dispIdOf_(propertyName);
    for (const ComRef<IUnknown>& sink : notifySinks_.sinks())
        static_cast<IPropertyNotifySink*>(sink.get())->OnChanged(id);
}

}  // namespace tavrix::windows_platform::component
