#pragma once
// One file's report as a value, for a C++ program that reads a library:
// tavrix::readFile(path) gives what `tavrix read --json` prints for the
// file, with UTF-8 texts, 0-based lists, the pictures, the events and the
// error of a failed Read as a value. The control itself (<tavrix/tavrix.h>)
// stays for hosts that drive its members.
#include "linux/file_reading.h"
#include "report/file_report.h"

namespace tavrix {
// The report of one file on the Linux platform: tavrix::readFile(path).
using linux_platform::readFile;
}  // namespace tavrix
