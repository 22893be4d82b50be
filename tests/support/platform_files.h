#pragma once
// The file access and temporary files of the platform the suite runs on: the
// one place a suite of the core gets real files from. Each platform's build
// compiles its own platform_files_<platform>.cpp.
#include <string>

#include "platform/file_access.h"
#include "platform/temp_files.h"

namespace tavrix::test {

FileAccess& platformFiles();
TempFiles& platformTempFiles();

// Whether this process holds the file at path (UTF-8) open.
bool heldOpen(const std::string& path);

}  // namespace tavrix::test
