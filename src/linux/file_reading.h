#pragma once
// One file's report on the Linux platform, for a C++ program that reads a
// library: tavrix::readFile(path).artist.
#include <filesystem>

#include "report/file_report.h"

namespace tavrix::linux_platform {

// Reads the file as `tavrix read --json` reads it, on a platform and a
// control that the calling thread keeps for the files it reads. A file that
// cannot be read is a report whose error says why; nothing is thrown for
// it. The control's notices are in the report's messages, not on the
// screen. Any thread may call it.
FileReport readFile(const std::filesystem::path& path, const ReadChoices& choices = {});

}  // namespace tavrix::linux_platform
