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
// A file name's bytes as Python's own file names hold them (os.fsdecode).
py::str pyFileName(std::string_view nativeName);

// The bytes that the system names a path by: a str (file names decoded as
// Python decodes them), bytes, or a path object. Raises TypeError otherwise.
std::string nativeNameOf(py::handle path);

// Sets the Python error for a runtime error: a tavrix.TavrixError, which is
// also the standard class its number stands for (an OSError for a file
// error, IndexError for 9 ...); filename goes to the OSError's filename.
void setPythonError(int number, std::string_view description, std::string_view detail,
                    py::handle filename = py::none());
void setPythonError(const RuntimeError& error, py::handle filename = py::none());
// The same, thrown on to pybind11.
[[noreturn]] void throwPythonError(const RuntimeError& error, py::handle filename = py::none());

}  // namespace tavrix::python
