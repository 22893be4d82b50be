#pragma once
// The Windows platform: every interface the core needs, ready to hand to a
// control. Making it puts the system's coercion rules and ANSI code page in
// the place of the core's. COM must be started on the thread that uses it
// (CoInitializeEx or OleInitialize, apartment-threaded, as a container does).
#include <memory>

#include "platform/platform.h"

namespace tavrix::windows_platform {

class Win32HostUI;

class WindowsPlatform {
public:
    WindowsPlatform();
    ~WindowsPlatform();
    WindowsPlatform(const WindowsPlatform&) = delete;
    WindowsPlatform& operator=(const WindowsPlatform&) = delete;

    Platform& platform() { return *platform_; }
    Win32HostUI& hostUI();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Platform> platform_;
};

// The system's coercion rules and code page in the place of the core's, for
// hosts that assemble a platform of their own; WindowsPlatform does it.
void useSystemConversions();

}  // namespace tavrix::windows_platform
