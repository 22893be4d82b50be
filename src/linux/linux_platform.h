#pragma once
// The Linux platform: every interface the core needs, ready to hand to a control.
#include <memory>

#include "platform/platform.h"

namespace tavrix::linux_platform {

class ConsoleUI;
class LinuxComponentRegistry;

class LinuxPlatform {
public:
    LinuxPlatform();
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    Platform& platform() { return *platform_; }
    // The host user interface, with the notices given so far.
    ConsoleUI& console();
    // The classes by program identifier, the picture decoder among them; a
    // host that unregisters it gets the behaviour of a missing decoder.
    LinuxComponentRegistry& components();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace tavrix::linux_platform
