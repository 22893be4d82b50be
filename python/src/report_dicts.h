#pragma once
// The report of a file as Python objects: the dict that read() returns, made
// straight from the report's value, and the TypedDict classes that describe
// it.
#include <pybind11/pybind11.h>

#include "reader_host.h"

namespace tavrix::python {

// The report as read() gives it: the keys of the command's JSON line in its
// order, but Filename as os.fsdecode gives the name (without FilenameBytes),
// and a picture's Data as bytes; with the PNG images of result.pngs under
// "Png" when they were asked for.
pybind11::object reportDict(const FileResult& result, bool withPngs);

// Report, ReportFrame, ReportPicture and ReportError, typing.TypedDict
// classes of the module; and the interned keys that reportDict uses. Called
// once, as the module is made.
void addReportTypes(pybind11::module_& m);

}  // namespace tavrix::python
