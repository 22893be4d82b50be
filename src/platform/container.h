#pragma once
#include <cstdint>

#include "base/text.h"

namespace tavrix {

// The control's container on the host's form.
class Container {
public:
    virtual ~Container() = default;
    // False at design time, true at run time; asked afresh on every put.
    virtual bool userMode() = 0;
    virtual void propertyChanged(const Text& propertyName) = 0;
    virtual std::int32_t width() = 0;   // twips
    virtual std::int32_t height() = 0;  // twips
    virtual void setWidth(std::int32_t twips) = 0;
    virtual void setHeight(std::int32_t twips) = 0;
};

}  // namespace tavrix
