#pragma once
// The batch mode of the read command: every file read as a host reads it,
// one line of totals at the end.
#include <string>
#include <vector>

#include "cli/host_platform.h"
#include "report/file_report.h"

namespace tavrix::cli {

// Reads each file with one control, then every property, every frame list
// through its count and field methods, MCDI and every picture slot. A file
// fails when Read or one of those calls raises; its error goes to stderr.
// Prints "N files read, M failed"; the status is kFailed when any failed.
// The pictures are read as pictures says.
int summaryCommand(HostPlatform& host, const std::vector<std::string>& files, bool trim, PictureReading pictures);

}  // namespace tavrix::cli
