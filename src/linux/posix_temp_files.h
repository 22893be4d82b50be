#pragma once
#include "platform/temp_files.h"

namespace tavrix::linux_platform {

// Temporary files in TMPDIR, else /tmp. The process keeps the names of those
// it has made and not yet removed where a signal handler can read them, so
// that removeTemporaryFilesOnStop can clean up behind a stopped process.
class PosixTempFiles final : public TempFiles {
public:
    Text createUnique(const Text& namePrefix) override;
    void remove(const Text& path) override;
};

// From now on SIGHUP, SIGINT and SIGTERM, where they still have the system's
// default action of ending the process, first remove this process's
// temporary files that are still there, then end it as before (killed by
// the same signal). A handler that the program has set, or an ignored
// signal, stays as it is. For the command and the Python module, whose
// users stop them with these; a host with handlers of its own is left
// alone. Nothing can do the same for SIGKILL: a file made just before it
// stays behind.
void removeTemporaryFilesOnStop();

}  // namespace tavrix::linux_platform
