/*
 * Keeps the list of sinks connected to one outgoing interface and tells the owner's listeners as
 * they come and go. Advise finds an interface the sink can be called through, stores it under a
 * new cookie and calls connected; Unadvise and disconnectAll both go through disconnect, which
 * removes the entry and calls disconnected. Code that fires events works from the copy sinks()
 * returns, not from the list itself.
 */
#include "windows/component/connection_point.h"

#include <olectl.h>

#include <algorithm>

#include "windows/component/component_identity.h"
#include "windows/component/enumerator.h"
#include "windows/component/error_info.h"

namespace tavrix::windows_platform::component {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& owner, const IID& iid) : owner_(owner), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() = default;

// Each copied ComRef adds a reference, so a sink that is disconnected during the calls stays alive
// until the copy goes.
std::vector<ComRef<IUnknown>> ConnectionPoint::sinks() const {
    std::vector<ComRef<IUnknown>> out;
    out.reserve(connections_.size());
    for (const Connection& c : connections_) out.push_back(c.sink);
    return out;
}

// Works from the newest connection back, and disconnected runs for each. That listener must not
// raise here, because an exception leaving a noexcept function ends the process.
void ConnectionPoint::disconnectAll() noexcept {
    while (!connections_.empty()) disconnect(connections_.back().cookie);
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::QueryInterface(REFIID iid, void** object) {
    return enterCom(
        "IConnectionPoint::QueryInterface",
        [&]() -> HRESULT {
            if (!object) return E_POINTER;
            *object = nullptr;
            if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint)) return E_NOINTERFACE;
            *object = static_cast<IConnectionPoint*>(this);
            AddRef();
            return S_OK;
        },
        [&] { return interfaceText(iid); });
}

// The point has no count of its own: a client that holds only the point keeps the whole object
// alive.
ULONG STDMETHODCALLTYPE ConnectionPoint::AddRef() { return owner_.AddRef(); }
ULONG STDMETHODCALLTYPE ConnectionPoint::Release() { return owner_.Release(); }

HRESULT STDMETHODCALLTYPE ConnectionPoint::GetConnectionInterface(IID* iid) {
    return enterCom("IConnectionPoint::GetConnectionInterface", [&]() -> HRESULT {
        if (!iid) return E_POINTER;
        *iid = iid_;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    return enterCom("IConnectionPoint::GetConnectionPointContainer", [&]() -> HRESULT {
        if (!container) return E_POINTER;
        *container = newReference(&owner_);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    return enterCom("IConnectionPoint::Advise", [&]() -> HRESULT {
        if (!cookie) return E_POINTER;
        *cookie = 0;
        if (!sink) return E_POINTER;
        // Script engines' sinks answer for the event interface or for IDispatch alone.
        ComRef<IUnknown> served;
        if (FAILED(sink->QueryInterface(iid_, served.putVoid())) || !served) {
            // IPropertyNotifySink is not a dispatch interface, so a sink offering only IDispatch
            // could not be called through it and is turned away.
            const bool dispatchServes = !IsEqualIID(iid_, IID_IPropertyNotifySink) &&
                                        SUCCEEDED(sink->QueryInterface(IID_IDispatch, served.putVoid())) && served;
            if (!dispatchServes) return CONNECT_E_CANNOTCONNECT;
        }
        // Made whole or not at all: a listener that fails undoes the connection.
        const DWORD made = nextCookie_;
        // Stored before the listener is called, so that sinks() already includes the new sink
        // while connected runs.
        connections_.push_back({served, made});
        try {
            if (connected) connected(served.get(), made);
        } catch (...) {
            // Removes the last entry, so a listener that raises must leave the list as it found
            // it.
            connections_.pop_back();
            throw;
        }
        // Advances only on success, so a refused connection uses up no cookie: if the first sink
        // is refused, the next one still gets 1. Counting starts at 1, which leaves the 0 set
        // above to mean no connection.
        ++nextCookie_;
        *cookie = made;
        return S_OK;
    });
}

HRESULT ConnectionPoint::disconnect(DWORD cookie) {
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [cookie](const Connection& c) { return c.cookie == cookie; });
    if (found == connections_.end()) return CONNECT_E_NOCONNECTION;
    // The sink goes last: releasing it may release the object itself.
    const ComRef<IUnknown> sink = found->sink;
    // Erased before the listener hears of it, so a call to sinks() from disconnected no longer
    // returns this sink.
    connections_.erase(found);
    if (disconnected) disconnected(cookie);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::Unadvise(DWORD cookie) {
    return enterCom(
        "IConnectionPoint::Unadvise", [&] { return disconnect(cookie); }, [&] { return std::to_string(cookie); });
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::EnumConnections(IEnumConnections** out) {
    return enterCom("IConnectionPoint::EnumConnections", [&]() -> HRESULT {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::vector<ConnectionsEnumerator::Kept> items;
        items.reserve(connections_.size());
        // The enumerator gets its own references and cookies, so later connections and
        // disconnections do not change what it lists.
        for (const Connection& c : connections_) items.push_back({c.sink, c.cookie});
        *out = ConnectionsEnumerator::create(std::move(items));
        return S_OK;
    });
}

}  // namespace tavrix::windows_platform::component
