#pragma once
// A sink reached through its IDispatch, as the dispatch adapter calls sinks:
// the control's events go to script engines' sinks this way.
#include <oaidl.h>

#include "automation/dispatch.h"
#include "windows/owned.h"

namespace tavrix::windows_platform::component {

class DispatchClient final : public Dispatch {
public:
    explicit DispatchClient(ComRef<IDispatch> target) : target_(std::move(target)) {}

    std::optional<DispId> idOfName(std::u16string_view name) override;
    // A reference argument goes as a by-reference VARIANT of its value's type
    // (an integer as VT_BYREF|VT_I2), and what the sink leaves there comes
    // back into the referenced variant.
    DispatchResult invoke(DispId id, unsigned flags, std::span<Variant> args) override;

private:
    ComRef<IDispatch> target_;
};

}  // namespace tavrix::windows_platform::component
