#pragma once
#include "base/variant.h"

namespace tavrix {

// The container's store for the control's saved state.
class PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The value saved under key, or defaultValue when there is none.
    virtual Variant readProperty(const Text& key, const Variant& defaultValue) = 0;
    // A value equal to defaultValue may be left out.
    virtual void writeProperty(const Text& key, const Variant& value, const Variant& defaultValue) = 0;
};

}  // namespace tavrix
