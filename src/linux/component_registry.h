#pragma once
#include <functional>
#include <shared_mutex>
#include <vector>

#include "platform/pictures.h"

namespace tavrix::linux_platform {

// Classes by program identifier. A new registry knows no class; the default
// platform registers the picture decoder. Register before the controls use it.
class LinuxComponentRegistry final : public ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<AutomationObject>()>;

    // Registers or replaces the class of progId.
    void registerClass(const Text& progId, Factory factory);
    void unregisterClass(const Text& progId);
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override;

private:
    struct Entry {
        Text progId;
        Factory factory;
    };
    std::vector<Entry> classes_;
    mutable std::shared_mutex mutex_;
};

// Registers the outside picture decoder under its program identifier.
void registerPictureDecoder(LinuxComponentRegistry& registry);

}  // namespace tavrix::linux_platform
