#pragma once
// Delivers the control's events to a sink that is reached only through
// dispatch, as script engines' sinks are: Error is dispatch ID 1.
#include "automation/dispatch.h"
#include "control/tavrix_events.h"

namespace tavrix {

class DispatchEventSink final : public TavrixEvents {
public:
    explicit DispatchEventSink(Dispatch& sink) : sink_(sink) {}
    void Error(Integer& ErrNum) override;
    Dispatch& sink() const { return sink_; }

private:
    Dispatch& sink_;
};

}  // namespace tavrix
