#pragma once
// The object's outgoing interfaces: a connection point per interface, and
// the enumerators of connections and of connection points.
#include <ocidl.h>

#include <functional>
#include <vector>

#include "windows/com_ref.h"

namespace tavrix::component {

using windows_platform::ComRef;

// A connection point that lives inside its object and counts its references
// on the object. Each sink is held as the interface the point serves.
class ConnectionPoint final : public IConnectionPoint {
public:
    // connected sees each new sink (as the served interface) with its
    // cookie; disconnected each cookie that goes.
    ConnectionPoint(IConnectionPointContainer& owner, const IID& iid);
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    virtual ~ConnectionPoint();

    std::function<void(IUnknown* sink, DWORD cookie)> connected;
    std::function<void(DWORD cookie)> disconnected;

    // The sinks at this moment, so that a sink may disconnect while it is called.
    std::vector<ComRef<IUnknown>> sinks() const;
    const IID& iid() const { return iid_; }
    // Drops every sink; the object calls it as it goes.
    void disconnectAll();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

private:
    struct Connection {
        ComRef<IUnknown> sink;
        DWORD cookie;
    };
    IConnectionPointContainer& owner_;
    IID iid_;
    std::vector<Connection> connections_;
    DWORD nextCookie_ = 1;
};

// An enumerator of the object's connection points, for EnumConnectionPoints.
HRESULT enumerateConnectionPoints(const std::vector<IConnectionPoint*>& points, IEnumConnectionPoints** out);

}  // namespace tavrix::component
