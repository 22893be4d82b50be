#include "linux/component_registry.h"

#include "automation/runtime_error.h"

namespace tavrix::linux_platform {

std::unique_ptr<AutomationObject> LinuxComponentRegistry::createObject(const Text&) {
    raise(err::CannotCreateObject);
}

}  // namespace tavrix::linux_platform
