#pragma once
// An event sink that the container can freeze: while IOleControl::FreezeEvents
// holds it, the control's events are dropped, not queued, as a control may
// do; the container is told nothing it did not want to hear.
#include <memory>

#include "automation/dispatch.h"
#include "windows/component/dispatch_client.h"

namespace tavrix::windows_platform::component {

class EventGate final : public Dispatch {
public:
    EventGate(std::unique_ptr<DispatchClient> sink, const long& freezes) : sink_(std::move(sink)), freezes_(freezes) {}

    std::optional<DispId> idOfName(std::u16string_view name) override { return sink_->idOfName(name); }
    DispatchResult invoke(DispId id, unsigned flags, std::span<Variant> args) override {
        if (freezes_ > 0) return DispatchResult{DispatchStatus::Ok, {}, {}};
        return sink_->invoke(id, flags, args);
    }

private:
    std::unique_ptr<DispatchClient> sink_;
    const long& freezes_;
};

}  // namespace tavrix::windows_platform::component
