#pragma once
// The Tavrix control as a COM object. It translates and the core decides:
// the dual interface goes to the dispatch adapter, the events come from the
// control's sinks, persistence goes through the control's saved rows, and the
// container is the client site, which embeds the control (embedding.h).
//
// The dual interface _Tavrix has both faces: IDispatch for clients that bind
// late (script engines, most containers), and the method table of the type
// library for those that bind early; a query for its IID gives the latter.
#include <ocidl.h>
#include <oleidl.h>

#include <atomic>
#include <map>
#include <memory>

#include "automation/tavrix_dispatch.h"
#include "control/tavrix.h"
#include "windows/component/component_module.h"
#include "windows/component/connection_point.h"
#include "windows/component/dispatch_client.h"
#include "windows/component/dual_interface.h"
#include "windows/component/embedding.h"
#include "windows/component/event_gate.h"
#include "windows/component/persistence_bags.h"
#include "windows/component/site_container.h"
#include "windows/owned.h"

namespace tavrix::windows_platform::component {

// What an object's control runs on, owned by the object: the Windows
// platform, or the platform of a test.
class ObjectPlatform {
public:
    virtual ~ObjectPlatform() = default;
    virtual Platform& platform() = 0;
};

class TavrixObject final : public IDispatch,
                           public IConnectionPointContainer,
                           public IProvideClassInfo2,
                           public ISupportErrorInfo,
                           public IPersistPropertyBag,
                           public IPersistStreamInit,
                           private DualInterfaceOwner {
public:
    // A new object with the creation-time defaults, as a control newly
    // placed on a form has them; InitNew or Load may follow. Raises what
    // making it raised; *object is null unless it returns S_OK.
    static HRESULT create(REFIID iid, void** object);
    static HRESULT create(REFIID iid, void** object, std::unique_ptr<ObjectPlatform> platform);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // IProvideClassInfo2
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

    // IPersist, IPersistPropertyBag, IPersistStreamInit. InitNew serves both.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE InitNew() override;
    HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) override;
    HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;

private:
    explicit TavrixObject(std::unique_ptr<ObjectPlatform> platform);
    virtual ~TavrixObject();
    TavrixObject(const TavrixObject&) = delete;
    TavrixObject& operator=(const TavrixObject&) = delete;

    IDispatch& dispatchInterface() override { return *this; }
    Dispatch& members() override { return dispatch_; }
    StreamForm savedForm();
    // ReadProperties from bag, and the control no longer changed.
    void restoreFrom(PropertyBag& bag);
    void connectEvents(IUnknown* sink, DWORD cookie);
    void disconnectEvents(DWORD cookie) noexcept;
    // Invoke once its parameters are checked: the arguments converted, the
    // member called, what it left in by-reference arguments given back.
    HRESULT invokeMember(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* excepInfo,
                         UINT* argError);

    std::atomic<ULONG> references_{1};
    ModuleReference module_;
    std::unique_ptr<ObjectPlatform> platform_;
    Tavrix control_;
    TavrixDispatch dispatch_;
    ConnectionPoint events_;
    ConnectionPoint notifySinks_;
    SiteContainer container_;
    std::map<DWORD, std::unique_ptr<EventGate>> eventClients_;
    DualInterface dual_{*this};
    // What containers embed: IOleObject, the view, in-place activation,
    // IOleControl, IQuickActivate and IPersistStorage.
    Embedding embedding_{*static_cast<IDispatch*>(this), control_, container_};
};

// The OLEMISC flags the class is registered with and reports.
DWORD miscStatus();

}  // namespace tavrix::windows_platform::component
