#pragma once
#include "platform/pictures.h"

namespace tavrix::linux_platform {

// Classes by program identifier.
class LinuxComponentRegistry final : public ComponentRegistry {
public:
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override;
};

}  // namespace tavrix::linux_platform
