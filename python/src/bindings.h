#pragma once
// The parts of the extension module, each binding its names on the module.
#include <pybind11/pybind11.h>

namespace tavrix::python {

// read, read_line, read_many and their iterator, the report's types.
void bindReading(pybind11::module_& m);
// Tavrix and Picture.
void bindControl(pybind11::module_& m);

}  // namespace tavrix::python
