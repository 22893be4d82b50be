// The extension module tavrix._tavrix; the package tavrix (__init__.py)
// gives its names to its users.
#include <bit>
#include <cstring>

#include "automation/type_library.h"
#include "bindings.h"
#include "member_docs.h"

namespace tavrix::python {

namespace {

// UTF-16 in the machine's own byte order.
constexpr int kByteOrder = std::endian::native == std::endian::little ? -1 : 1;
// Naming the byte order keeps the encoder from writing a byte order mark, which textOf would
// otherwise count as the first character of the text.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "utf-16-le" : "utf-16-be";

}  // namespace

// With the order given as -1 or 1, a leading U+FEFF stays in the string as a character and is not
// consumed as a mark. "surrogatepass" lets an unpaired surrogate through, where strict decoding
// would raise.
py::str pyText(std::u16string_view text) {
    int order = kByteOrder;
    PyObject* s = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.data()),
                                        static_cast<Py_ssize_t>(text.size() * sizeof(char16_t)), "surrogatepass",
                                        &order);
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

// The reverse of pyText, with the same error handler so that unpaired surrogates survive the round
// trip. The length counts UTF-16 units: a character outside the basic plane encodes to 4 bytes and
// becomes 2 units.
Text textOf(py::handle str) {
    PyObject* encoded = PyUnicode_AsEncodedString(str.ptr(), kUtf16, "surrogatepass");
    if (!encoded) throw py::error_already_set();
    // Owns the encoded object until the copy is done, as data points into it.
    const auto bytes = py::reinterpret_steal<py::bytes>(encoded);
    char* data = nullptr;
    Py_ssize_t size = 0;
    PyBytes_AsStringAndSize(bytes.ptr(), &data, &size);
    Text text(static_cast<std::size_t>(size) / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
    return text;
}

// Malformed bytes become U+FFFD and do not raise, so odd text in a report or an error description
// still reaches the caller.
py::str pyUtf8(std::string_view utf8) {
    PyObject* s = PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

// Takes str, bytes or a path object; another type raises TypeError, which ManyReader::fill holds
// back until the earlier results are out. A str is encoded with the file system encoding, while
// bytes pass unchanged.
std::string nativeNameOf(py::handle path) {
    PyObject* fspath = PyOS_FSPath(path.ptr());
    if (!fspath) throw py::error_already_set();
    auto name = py::reinterpret_steal<py::object>(fspath);
    if (PyUnicode_Check(name.ptr())) {
        PyObject* encoded = PyUnicode_EncodeFSDefault(name.ptr());
        if (!encoded) throw py::error_already_set();
        name = py::reinterpret_steal<py::object>(encoded);
    }
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(name.ptr(), &data, &size) != 0) throw py::error_already_set();
    return std::string(data, static_cast<std::size_t>(size));
}

// Leaves the error set in Python without throwing, as an exception translator must. If building
// the exception fails, that failure is set in its place, so an error is pending either way. Needs
// the GIL.
void setPythonError(const RuntimeError& error, py::handle filename) {
    try {
        const py::object make = py::module_::import("tavrix._errors").attr("make_error");
        const py::object exception =
            make(error.number(), pyUtf8(error.description()), pyUtf8(error.detail()), filename);
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
    } catch (py::error_already_set& e) {
        e.restore();
    }
}

void throwPythonError(const RuntimeError& error, py::handle filename) {
    setPythonError(error, filename);
    // The constructor picks up the pending Python error, so setPythonError has to run first.
    throw py::error_already_set();
}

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
