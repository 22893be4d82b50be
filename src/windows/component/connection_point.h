#pragma once
// The object's outgoing interfaces: a connection point per interface.
#include <ocidl.h>

#include <functional>
#include <vector>

#include "windows/owned.h"

namespace tavrix::windows_platform::component {

// A connection point that lives inside its object and counts its references
// on the object. Each sink is held as the interface the point serves.
class ConnectionPoint final : public IConnectionPoint {
public:
    // name is the point's in the trace: "events" or "property notices".
    ConnectionPoint(IConnectionPointContainer& owner, const IID& iid);
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    virtual ~ConnectionPoint();

    // connected sees each new sink (as the served interface) with its
    // cookie, and may refuse it by raising: the connection is then not made.
    // disconnected sees each cookie that goes.
    std::function<void(IUnknown* sink, DWORD cookie)> connected;
    std::function<void(DWORD cookie)> disconnected;

    // The sinks at this moment, so that a sink may disconnect while it is called.
    std::vector<ComRef<IUnknown>> sinks() const;
    const IID& iid() const { return iid_; }
    // Drops every sink; the object calls it as it is destroyed.
    void disconnectAll() noexcept;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

private:
    HRESULT disconnect(DWORD cookie);

    struct Connection {
        ComRef<IUnknown> sink;
        DWORD cookie;
    };
    IConnectionPointContainer& owner_;
    IID iid_;
    std::vector<Connection> connections_;
    DWORD nextCookie_ = 1;
};

}  // namespace tavrix::windows_platform::component
