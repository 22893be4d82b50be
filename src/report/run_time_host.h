#pragma once
// What a host that reads files gives the control it reads with: a run-time
// container of the control's own size, and a record of its Error events.
#include <cstdint>
#include <vector>

#include "control/design_look.h"
#include "control/tavrix_events.h"
#include "platform/container.h"

namespace tavrix {

class RunTimeContainer final : public Container {
public:
    bool userMode() override { return true; }
    void propertyChanged(const Text&) override {}
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void setWidth(std::int32_t twips) override { width_ = twips; }
    void setHeight(std::int32_t twips) override { height_ = twips; }

private:
    std::int32_t width_ = kControlSizeTwips, height_ = kControlSizeTwips;
};

// Records the ErrNum of every Error event.
class EventRecorder final : public TavrixEvents {
public:
    void Error(Integer& ErrNum) override { errors.push_back(ErrNum); }
    std::vector<Integer> errors;
};

}  // namespace tavrix
