#pragma once
#include "platform/pictures.h"

namespace tavrix::windows_platform {

// Classes as the system registers them: CLSIDFromProgID and CoCreateInstance
// (in-process or local servers), the object reached through its IDispatch.
// Needs COM on the calling thread.
class ComComponentRegistry final : public ComponentRegistry {
public:
    // Raises 429 when the program identifier names no class or the class
    // makes no object.
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override;
};

}  // namespace tavrix::windows_platform
