#include "automation/dispatch_event_sink.h"

namespace tavrix {

void DispatchEventSink::Error(Integer& ErrNum) {
    // ErrNum goes by reference, as the event declares it; whatever the
    // handler leaves there is not looked at again, and neither is a failure
    // of the handler.
    Variant errNum = ErrNum;
    Variant byRef = VariantRef{&errNum};
    const DispId id = typelib::tavrixTypeLibrary().events.front().id;
    sink_.invoke(id, InvokeMethod, std::span<Variant>(&byRef, 1));
}

}  // namespace tavrix
