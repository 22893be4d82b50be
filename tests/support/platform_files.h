#pragma once
// The file access and temporary files of the platform the suite runs on: the
// one place a suite of the core gets real files from. Each platform's build
// compiles its own platform_files_<platform>.cpp.
#include <string>

#include "base/text.h"
#include "base/variant.h"
#include "platform/file_access.h"
#include "platform/temp_files.h"

namespace tavrix::test {

FileAccess& platformFiles();
TempFiles& platformTempFiles();

// The code page and the coercion rules that the platform's controls use: the
// core's own on Linux, the system's on Windows. A suite of the core runs on
// the core's unless a test puts these in their place.
const CodePage& platformCodePage();
const Coercion& platformCoercion();

// Whether this process holds the file at path (UTF-8) open.
bool heldOpen(const std::string& path);

}  // namespace tavrix::test
