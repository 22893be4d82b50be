/*
 * Maps program identifiers to factories and creates objects from them. Registering and
 * unregistering lock the list exclusively, while lookups share the lock.
 */
#include "linux/component_registry.h"

#include <algorithm>
#include <mutex>

#include "base/runtime_error.h"
#include "linux/gm_picture_decoder.h"
#include "pictures/picture_decoder.h"

namespace tavrix::linux_platform {

void LinuxComponentRegistry::registerClass(const Text& progId, Factory factory) {
    const std::unique_lock lock(mutex_);
    // Dropping the old entry first keeps one entry per identifier, so the lookup cannot meet a
    // replaced factory.
    std::erase_if(classes_, [&](const Entry& e) { return e.progId == progId; });
    classes_.push_back({progId, std::move(factory)});
}

void LinuxComponentRegistry::unregisterClass(const Text& progId) {
    const std::unique_lock lock(mutex_);
    std::erase_if(classes_, [&](const Entry& e) { return e.progId == progId; });
}

std::unique_ptr<AutomationObject> LinuxComponentRegistry::createObject(const Text& progId) {
    Factory factory;
    {
        // Controls in several threads may create objects at once.
        const std::shared_lock lock(mutex_);
        const auto hit = std::ranges::find(classes_, progId, &Entry::progId);
        if (hit == classes_.end()) raise(err::CannotCreateObject);
        // Copied so that the factory runs after the lock is released: it may then use the registry
        // itself, and a slow one holds up nobody.
        factory = hit->factory;
    }
    auto object = factory();
    // A factory that returns null fails with the same error as an unknown identifier.
    if (!object) raise(err::CannotCreateObject);
    return object;
}

void registerPictureDecoder(LinuxComponentRegistry& registry) {
    registry.registerClass(Text(kPictureDecoderProgId), [] { return std::make_unique<GmPictureDecoder>(); });
}

}  // namespace tavrix::linux_platform
