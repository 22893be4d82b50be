#pragma once
// The enumerators the object hands out: of its connection points, of the
// connections of one point, and of its verbs. One template: a snapshot of the
// items taken when the enumerator is made, shared by its clones, each clone
// with a position of its own.
//
// Next(count, items, fetched) fills up to count items and says how many in
// fetched, which may be null only when count is 1 (the caller could not
// know how many came otherwise); S_FALSE when fewer came than asked. Skip
// stops at the end and says S_FALSE when it got there early. Every item
// handed out is the caller's: an interface carries a reference of its own.
#include <ocidl.h>
#include <oleidl.h>

#include <atomic>
#include <memory>
#include <vector>

#include "windows/component/component_module.h"
#include "windows/component/error_info.h"
#include "windows/owned.h"

namespace tavrix::windows_platform::component {

// What the trace calls the methods of an enumerator.
struct EnumeratorNames {
    const char* queryInterface;
    const char* addRef;
    const char* release;
    const char* next;
    const char* skip;
    const char* reset;
    const char* clone;
};

// How an item of an enumerator is kept and handed out.
template <class Item>
struct EnumeratedItem;

template <>
struct EnumeratedItem<CONNECTDATA> {
    struct Kept {
        ComRef<IUnknown> sink;
        DWORD cookie;
    };
    static CONNECTDATA handOut(const Kept& kept) {
        return {newReference(kept.sink.get()), kept.cookie};
    }
    static constexpr EnumeratorNames kNames{
        "IEnumConnections::QueryInterface", "IEnumConnections::AddRef", "IEnumConnections::Release", "IEnumConnections::Next",
        "IEnumConnections::Skip", "IEnumConnections::Reset", "IEnumConnections::Clone"};
};

template <>
struct EnumeratedItem<IConnectionPoint*> {
    using Kept = ComRef<IConnectionPoint>;
    static IConnectionPoint* handOut(const Kept& kept) { return newReference(kept.get()); }
    static constexpr EnumeratorNames kNames{
        "IEnumConnectionPoints::QueryInterface", "IEnumConnectionPoints::AddRef", "IEnumConnectionPoints::Release", "IEnumConnectionPoints::Next",
        "IEnumConnectionPoints::Skip", "IEnumConnectionPoints::Reset", "IEnumConnectionPoints::Clone"};
};

// The verbs have no names: a container that lists them uses its own words.
template <>
struct EnumeratedItem<OLEVERB> {
    using Kept = OLEVERB;
    static OLEVERB handOut(const OLEVERB& verb) { return verb; }
    static constexpr EnumeratorNames kNames{
        "IEnumOLEVERB::QueryInterface", "IEnumOLEVERB::AddRef", "IEnumOLEVERB::Release", "IEnumOLEVERB::Next",
        "IEnumOLEVERB::Skip", "IEnumOLEVERB::Reset", "IEnumOLEVERB::Clone"};
};

template <class Enum, class Item, const IID& EnumIid>
class Enumerator final : public Enum {
public:
    using Kept = typename EnumeratedItem<Item>::Kept;
    using Items = std::shared_ptr<const std::vector<Kept>>;

    // A new enumerator of items at their start, as the caller's reference.
    static Enum* create(std::vector<Kept> items) {
        auto shared = std::make_shared<const std::vector<Kept>>(std::move(items));
        return new Enumerator(std::move(shared), 0);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return enterCom(kNames.queryInterface, [&]() -> HRESULT {
            if (!object) return E_POINTER;
            *object = nullptr;
            if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, EnumIid)) return E_NOINTERFACE;
            *object = static_cast<Enum*>(this);
            AddRef();
            return S_OK;
        });
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return tracedCount(kNames.addRef, ++references_);
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return tracedCount(kNames.release, left);
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
        return enterCom(kNames.next, [&]() -> HRESULT {
            if (fetched) *fetched = 0;
            if (count == 0) return S_OK;
            if (!out || (count > 1 && !fetched)) return E_POINTER;
            ULONG given = 0;
            for (; given < count && position_ < items_->size(); ++given, ++position_)
                out[given] = EnumeratedItem<Item>::handOut((*items_)[position_]);
            if (fetched) *fetched = given;
            return given == count ? S_OK : S_FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        return enterCom(kNames.skip, [&]() -> HRESULT {
            // Counted from what is left, so that no count can wrap the position.
            const std::size_t left = items_->size() - position_;
            if (count > left) {
                position_ = items_->size();
                return S_FALSE;
            }
            position_ += count;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        return enterCom(kNames.reset, [&] { position_ = 0; });
    }
    HRESULT STDMETHODCALLTYPE Clone(Enum** out) override {
        return enterCom(kNames.clone, [&]() -> HRESULT {
            if (!out) return E_POINTER;
            *out = nullptr;
            *out = new Enumerator(items_, position_);
            return S_OK;
        });
    }

private:
    Enumerator(Items items, std::size_t position) : items_(std::move(items)), position_(position) {}
    ~Enumerator() = default;

    static constexpr const EnumeratorNames& kNames = EnumeratedItem<Item>::kNames;

    Items items_;
    std::size_t position_;
    std::atomic<ULONG> references_{1};
    ModuleReference module_;
};

using ConnectionsEnumerator = Enumerator<IEnumConnections, CONNECTDATA, IID_IEnumConnections>;
using ConnectionPointsEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*, IID_IEnumConnectionPoints>;
using VerbEnumerator = Enumerator<IEnumOLEVERB, OLEVERB, IID_IEnumOLEVERB>;

}  // namespace tavrix::windows_platform::component
