#pragma once
// The read command's report of a file as it prints it: one line of JSON, or
// the listing a person reads. Both are made from the report's one value
// (report/file_report.h).
#include <iosfwd>
#include <string>

#include "report/file_report.h"

namespace tavrix::cli {

// The report as one line of read --json, without its line end.
std::string jsonLine(const FileReport& report);

// The listing a person reads: aligned names and values.
void printListing(std::ostream& out, const FileReport& report);

}  // namespace tavrix::cli
