#pragma once
// A control on the whole Linux platform, real pictures and all, for the tests
// of the Linux pieces.
#include <string>

#include "control/tavrix.h"
#include "linux/linux_platform.h"
#include "support/test_files.h"

namespace tavrix::test {

struct LinuxControlOnDisk {
    linux_platform::LinuxPlatform platform;
    Tavrix control{platform.platform()};
    EventLog events;
    LinuxControlOnDisk() {
        control.advise(&events);
        control.InitProperties();
    }
    // Reads path; returns the runtime error number, 0 when Read succeeded.
    int read(const std::string& path) {
        control.put_Filename(fromUtf8(path));
        return errorOf([&] { control.Read(); });
    }
};

}  // namespace tavrix::test
