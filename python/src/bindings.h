#pragma once
// What the parts of the module share: texts and paths between Python and the
// control, and runtime errors as tavrix.TavrixError.
#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "base/text.h"

namespace tavrix::python {

namespace py = pybind11;

// The control's texts are UTF-16 and may hold lone surrogates (a file name's
// undecodable bytes, as Python's own file names hold them): both ways keep
// every unit.
py::str pyText(std::u16string_view text);
Text textOf(py::handle str);
// UTF-8 from the report; anything undecodable becomes U+FFFD, as in the
// command's output.
py::str pyUtf8(std::string_view utf8);

// The bytes that the system names a path by: a str (file names decoded as
// Python decodes them), bytes, or a path object. Raises TypeError otherwise.
std::string nativeNameOf(py::handle path);

// Sets the Python error for a runtime error: a tavrix.TavrixError, which is
// an OSError as well when the number is a file error; filename goes to the
// OSError's filename.
void setPythonError(const RuntimeError& error, py::handle filename = py::none());
// The same, thrown on to pybind11.
[[noreturn]] void throwPythonError(const RuntimeError& error, py::handle filename = py::none());

void bindReading(py::module_& m);
void bindControl(py::module_& m);

}  // namespace tavrix::python
