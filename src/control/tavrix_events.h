#pragma once
#include "base/checked.h"

namespace tavrix {

// The control's event interface. Hosts implement it and advise the control;
// every advised sink hears every event.
class TavrixEvents {
public:
    virtual ~TavrixEvents() = default;
    // Raised by Read for a tag it cannot read (100: another version, 101:
    // unsynchronisation). The control ignores what the handler leaves in ErrNum.
    virtual void Error(Integer& ErrNum) = 0;
};

}  // namespace tavrix
