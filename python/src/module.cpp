// The extension module tavrix._tavrix; the package tavrix (__init__.py)
// gives its names to its users.
#include "automation/type_library.h"
#include "bindings.h"
#include "member_docs.h"
#include "py_values.h"

namespace tavrix::python {

namespace {

// The enumerations of the type library, as IntEnum classes of the package.
void addEnumerations(py::module_& m) {
    const py::object intEnum = py::module_::import("enum").attr("IntEnum");
    for (const typelib::Enumeration& e : typelib::tavrixTypeLibrary().enumerations) {
        py::list constants;
        for (const typelib::EnumConstant& c : e.constants) constants.append(py::make_tuple(std::string(c.name), c.value));
        const std::string name(e.name);
        // Uses the call form of IntEnum, with (name, value) pairs. The module argument makes the
        // class report "tavrix" as its home, where pickle will look it up.
        m.attr(name.c_str()) = intEnum(name, constants, py::arg("module") = "tavrix");
    }
}

}  // namespace

}  // namespace tavrix::python

PYBIND11_MODULE(_tavrix, m) {
    namespace py = pybind11;
    using namespace tavrix::python;
    // Every docstring begins with its signature in the stubs' notation.
    py::options options;
    // The setting lasts as long as the options object and affects functions defined after it, so
    // it must come before the bind calls.
    options.disable_function_signatures();
    m.doc() = kModuleDoc;
    m.attr("__version__") = TAVRIX_VERSION;
    // Any other exception leaves the lambda again, and pybind11 passes it on to the next
    // translator.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const tavrix::RuntimeError& e) {
            setPythonError(e);
        }
    });
    addEnumerations(m);
    bindReading(m);
    bindControl(m);
}
