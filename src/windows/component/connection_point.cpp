#include "windows/component/connection_point.h"

#include <algorithm>
#include <new>

#include <olectl.h>

namespace tavrix::component {

namespace {

// A snapshot enumerator: it holds its own references to what it lists.
template <class Enum, class Item, const IID& EnumIid>
class Enumerator final : public Enum {
public:
    explicit Enumerator(std::vector<Item> items, std::size_t position = 0)
        : items_(std::move(items)), position_(position) {
        for (Item& item : items_) unknownOf(item)->AddRef();
    }
    virtual ~Enumerator() {
        for (Item& item : items_) unknownOf(item)->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, EnumIid)) {
            *object = static_cast<Enum*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        for (; n < count && position_ < items_.size(); ++n, ++position_) {
            out[n] = items_[position_];
            unknownOf(out[n])->AddRef();
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const std::size_t left = items_.size() - position_;
        position_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(Enum** out) override {
        if (!out) return E_POINTER;
        *out = new (std::nothrow) Enumerator(items_, position_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    static IUnknown* unknownOf(CONNECTDATA& c) { return c.pUnk; }
    static IUnknown* unknownOf(IConnectionPoint* p) { return p; }

    std::vector<Item> items_;
    std::size_t position_;
    LONG references_ = 1;
};

using ConnectionsEnumerator = Enumerator<IEnumConnections, CONNECTDATA, IID_IEnumConnections>;
using PointsEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*, IID_IEnumConnectionPoints>;

}  // namespace

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& owner, const IID& iid) : owner_(owner), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() = default;

std::vector<ComRef<IUnknown>> ConnectionPoint::sinks() const {
    std::vector<ComRef<IUnknown>> out;
    for (const Connection& c : connections_) out.push_back(c.sink);
    return out;
}

void ConnectionPoint::disconnectAll() {
    while (!connections_.empty()) Unadvise(connections_.back().cookie);
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE ConnectionPoint::AddRef() { return owner_.AddRef(); }
ULONG STDMETHODCALLTYPE ConnectionPoint::Release() { return owner_.Release(); }

HRESULT STDMETHODCALLTYPE ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    *container = &owner_;
    owner_.AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    // Script engines' sinks answer for the event interface or for IDispatch alone.
    ComRef<IUnknown> served;
    if (FAILED(sink->QueryInterface(iid_, served.putVoid())) || !served) {
        ComRef<IUnknown> dispatch;
        const bool dispatchServes = !IsEqualIID(iid_, IID_IPropertyNotifySink) &&
                                    SUCCEEDED(sink->QueryInterface(IID_IDispatch, dispatch.putVoid()));
        if (!dispatchServes || !dispatch) return CONNECT_E_CANNOTCONNECT;
        served = dispatch;
    }
    try {
        connections_.push_back({served, nextCookie_});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *cookie = nextCookie_++;
    if (connected) connected(served.get(), *cookie);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::Unadvise(DWORD cookie) {
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [cookie](const Connection& c) { return c.cookie == cookie; });
    if (found == connections_.end()) return CONNECT_E_NOCONNECTION;
    // The sink goes last: releasing it may release the object itself.
    const ComRef<IUnknown> sink = found->sink;
    connections_.erase(found);
    if (disconnected) disconnected(cookie);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ConnectionPoint::EnumConnections(IEnumConnections** out) {
    if (!out) return E_POINTER;
    std::vector<CONNECTDATA> items;
    for (const Connection& c : connections_) items.push_back({c.sink.get(), c.cookie});
    *out = new (std::nothrow) ConnectionsEnumerator(std::move(items));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT enumerateConnectionPoints(const std::vector<IConnectionPoint*>& points, IEnumConnectionPoints** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) PointsEnumerator(points);
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace tavrix::component
