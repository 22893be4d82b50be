/*
 * Moves text, file names and errors between C++ and Python through CPython's C API, so callers
 * must hold the GIL. A conversion that fails leaves Python's error set and throws it on as
 * py::error_already_set. Errors of the control go through one function, which asks the Python side
 * for the exception object and leaves it pending; the throwing form then picks that pending error
 * up.
 */
#include "py_values.h"

#include <bit>
#include <cstring>

namespace tavrix::python {

namespace {

// UTF-16 in the machine's own byte order.
constexpr int kByteOrder = std::endian::native == std::endian::little ? -1 : 1;
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "utf-16-le" : "utf-16-be";

}  // namespace

py::str pyText(std::u16string_view text) {
    // The decoder takes the order by pointer and may write to it, hence the local copy. A nonzero
    // order also keeps a leading U+FEFF as text; with 0 it would be taken for a byte order mark
    // and dropped.
    int order = kByteOrder;
    PyObject* s = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.data()),
                                        static_cast<Py_ssize_t>(text.size() * sizeof(char16_t)), "surrogatepass",
                                        &order);
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

Text textOf(py::handle str) {
    // The codec names its byte order because plain "utf-16" would put a byte order mark before the
    // text. "A" gives 2 bytes and so one unit; a character beyond U+FFFF gives 4 bytes and two
    // units.
    PyObject* encoded = PyUnicode_AsEncodedString(str.ptr(), kUtf16, "surrogatepass");
    if (!encoded) throw py::error_already_set();
    const auto bytes = py::reinterpret_steal<py::bytes>(encoded);
    char* data = nullptr;
    Py_ssize_t size = 0;
    PyBytes_AsStringAndSize(bytes.ptr(), &data, &size);
    Text text(static_cast<std::size_t>(size) / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
    return text;
}

py::str pyUtf8(std::string_view utf8) {
    PyObject* s = PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

py::str pyFileName(std::string_view nativeName) {
    PyObject* s = PyUnicode_DecodeFSDefaultAndSize(nativeName.data(), static_cast<Py_ssize_t>(nativeName.size()));
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

std::string nativeNameOf(py::handle path) {
    PyObject* fspath = PyOS_FSPath(path.ptr());
    if (!fspath) throw py::error_already_set();
    auto name = py::reinterpret_steal<py::object>(fspath);
    // A path object may yield str or bytes; only a str needs encoding.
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

void setPythonError(int number, std::string_view description, std::string_view detail, py::handle filename) {
    try {
        const py::object make = py::module_::import("tavrix._errors").attr("make_error");
        const py::object exception = make(number, pyUtf8(description), pyUtf8(detail), filename);
        // The class is read from the object, since make_error chooses it by the number.
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
    } catch (py::error_already_set& e) {
        // If the import or make_error itself fails, that error is left pending instead, so an
        // error is set on return either way.
        e.restore();
    }
}

void setPythonError(const RuntimeError& error, py::handle filename) {
    setPythonError(error.number(), error.description(), error.detail(), filename);
}

void throwPythonError(const RuntimeError& error, py::handle filename) {
    setPythonError(error, filename);
    // The exception's constructor fetches the pending Python error, so the error has to be set
    // first.
    throw py::error_already_set();
}

}  // namespace tavrix::python
