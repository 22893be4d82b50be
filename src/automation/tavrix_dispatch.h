#pragma once
// The control as an automation client sees it: its members by name and
// dispatch ID, with the platform's argument coercion.
#include <memory>
#include <vector>

#include "automation/dispatch.h"
#include "automation/dispatch_event_sink.h"

namespace tavrix {

class Tavrix;

class TavrixDispatch final : public Dispatch {
public:
    explicit TavrixDispatch(Tavrix& control);
    ~TavrixDispatch() override;
    TavrixDispatch(const TavrixDispatch&) = delete;
    TavrixDispatch& operator=(const TavrixDispatch&) = delete;

    std::optional<DispId> idOfName(std::u16string_view name) override;
    DispatchResult invoke(DispId id, unsigned flags, std::span<Variant> args) override;

    // The member that invoke would call for that ID and way, or none.
    const typelib::Member* member(DispId id, unsigned flags) const;

    // Connects a sink that is reached only through dispatch to the control's
    // events, as a connection point does.
    void advise(Dispatch& sink);
    void unadvise(Dispatch& sink);

private:
    Tavrix& control_;
    std::vector<std::unique_ptr<DispatchEventSink>> sinks_;
};

}  // namespace tavrix
