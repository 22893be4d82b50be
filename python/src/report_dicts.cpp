/*
 * Turns the result of reading a file into a Python dict, and makes the TypedDict classes that
 * describe such dicts. Both halves walk the same field tables, so a key's position in a table ties
 * together its shared key object, its value and its declared type. addReportTypes has to run once
 * before the first reportDict, because it fills the key objects that the dicts use. The small
 * makers return new references, or null with Python's error set; put and list take those over and
 * throw on null. All of it needs the GIL.
 */
#include "report_dicts.h"

#include <array>
#include <string>

#include "py_values.h"
#include "report/report_fields.h"

namespace tavrix::python {

namespace {

// Each key is made once and shared by every dict: the report's keys are a
// few dozen names, the same in every file. Made under the GIL as the module
// is, and never freed.
struct Keys {
    std::array<PyObject*, kReportProperties.size()> properties{};
    std::array<PyObject*, kReportLists.size()> lists{};
    std::array<PyObject*, kPictureKeys.size()> picture{};
    std::array<PyObject*, kErrorKeys.size()> error{};
    PyObject* label = nullptr;
    PyObject* value = nullptr;
    PyObject* mcdi = nullptr;
    PyObject* pictures = nullptr;
    PyObject* messages = nullptr;
    PyObject* events = nullptr;
    PyObject* stopped = nullptr;
    PyObject* errorKey = nullptr;
    PyObject* png = nullptr;
};

// The pointers are null until addReportTypes fills them, and PyDict_SetItem needs a real key.
Keys keys;

PyObject* interned(std::string_view key) {
    // The copy into a std::string supplies the terminating zero that the C call needs and a
    // string_view does not promise. The reference returned is owned, and keys holds on to it.
    PyObject* s = PyUnicode_InternFromString(std::string(key).c_str());
    if (!s) throw py::error_already_set();
    return s;
}

PyObject* checked(PyObject* made) {
    if (!made) throw py::error_already_set();
    return made;
}

// Puts value (a new reference, given up) into d under key.
void put(PyObject* d, PyObject* key, PyObject* value) {
    // Checking for null here lets callers nest a maker in the call, as in put(d, key, text(s)),
    // without a test of their own.
    if (!value) throw py::error_already_set();
    const int failed = PyDict_SetItem(d, key, value);
    // PyDict_SetItem takes a reference of its own, so this one is given up whether or not the
    // insertion worked, and before any throw.
    Py_DECREF(value);
    if (failed != 0) throw py::error_already_set();
}

PyObject* text(const std::string& s) {
    // Malformed UTF-8 becomes U+FFFD instead of failing the whole report. Null is still possible,
    // for example when memory runs out, and is left to put or list to check.
    return PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace");
}

PyObject* number(std::int64_t n) { return PyLong_FromLongLong(n); }

// True and False are shared objects, but put gives up a reference to whatever it gets, so a new
// one is taken here.
PyObject* boolean(bool b) { return Py_NewRef(b ? Py_True : Py_False); }

PyObject* bytes(const std::vector<std::uint8_t>& data) {
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(data.data()), static_cast<Py_ssize_t>(data.size()));
}

// A list of n items, each made by item(i) as a new reference.
template <class Item>
PyObject* list(std::size_t n, Item&& item) {
    // The py::object owns the list while it is being filled. If item(1) of 3 fails, the throw
    // frees the list with its first item; the slots not yet filled are null, which a list's
    // destruction accepts.
    py::object l = py::reinterpret_steal<py::object>(checked(PyList_New(static_cast<Py_ssize_t>(n))));
    // PyList_SET_ITEM takes over the item's reference, so nothing is released here, unlike in put.
    for (std::size_t i = 0; i < n; ++i) PyList_SET_ITEM(l.ptr(), static_cast<Py_ssize_t>(i), checked(item(i)));
    return l.release().ptr();
}

PyObject* frameDict(const ReportFrame& entry) {
    py::object d = py::reinterpret_steal<py::object>(checked(PyDict_New()));
    put(d.ptr(), keys.label, text(entry.label));
    put(d.ptr(), keys.value, text(entry.value));
    return d.release().ptr();
}

// png has three cases: a null pointer leaves the Png key out, a pointer to an empty optional gives
// None, and a pointer to a filled one gives the bytes.
PyObject* pictureDict(const ReportPicture& p, const std::optional<Bytes>* png) {
    py::object d = py::reinterpret_steal<py::object>(checked(PyDict_New()));
    // The indices are positions in kPictureKeys. A change of order there has to be followed here
    // and in the ReportPicture type below.
    put(d.ptr(), keys.picture[0], number(p.pictureId));
    put(d.ptr(), keys.picture[1], text(p.description));
    put(d.ptr(), keys.picture[2], number(p.type));
    put(d.ptr(), keys.picture[3], number(p.width));
    put(d.ptr(), keys.picture[4], number(p.height));
    // An absent value leaves its key out rather than storing None, which is why these two keys are
    // declared optional in the type.
    if (p.mimeType) put(d.ptr(), keys.picture[5], text(*p.mimeType));
    if (p.data) put(d.ptr(), keys.picture[6], bytes(*p.data));
    if (png) put(d.ptr(), keys.png, *png ? bytes(**png) : Py_NewRef(Py_None));
    return d.release().ptr();
}

py::object typedDict(const char* name, const std::vector<std::pair<std::string_view, py::object>>& fields) {
    const py::module_ typing = py::module_::import("typing");
    py::dict annotations;
    for (const auto& [key, type] : fields) annotations[py::str(std::string(key))] = type;
    // Uses the call form of TypedDict, which accepts names and keys known only at run time.
    return typing.attr("TypedDict")(name, annotations);
}

}  // namespace

py::object reportDict(const FileResult& result, bool withPngs) {
    const FileReport& r = result.report;
    py::object d = py::reinterpret_steal<py::object>(checked(PyDict_New()));
    for (std::size_t i = 0; i < kReportProperties.size(); ++i) {
        const ReportProperty& p = kReportProperties[i];
        PyObject* value = nullptr;
        // The name is made from the native bytes, not from the report's text: text() would put
        // U+FFFD for bytes that are not UTF-8, and the name could then no longer be turned back
        // into the file's own.
        if (p.text == &FileReport::filename)
            value = pyFileName(result.nativeName).release().ptr();
        else if (p.text)
            value = text(r.*p.text);
        else if (p.number)
            value = number(r.*p.number);
        else
            value = boolean(r.*p.boolean);
        put(d.ptr(), keys.properties[i], value);
    }
    for (std::size_t i = 0; i < kReportLists.size(); ++i) {
        // The row holds a pointer to a member of FileReport, so this picks that list out of this
        // report.
        const std::vector<ReportFrame>& entries = r.*kReportLists[i].entries;
        put(d.ptr(), keys.lists[i], list(entries.size(), [&](std::size_t n) { return frameDict(entries[n]); }));
    }
    put(d.ptr(), keys.mcdi, text(r.mcdi));
    static const std::optional<Bytes> noPng;
    put(d.ptr(), keys.pictures, list(r.pictures.size(), [&](std::size_t n) {
            const std::optional<Bytes>* png = nullptr;
            // With three pictures but only two images, the third picture gets None instead of a
            // read past the end of pngs.
            if (withPngs) png = n < result.pngs.size() ? &result.pngs[n] : &noPng;
            return pictureDict(r.pictures[n], png);
        }));
    put(d.ptr(), keys.messages, list(r.messages.size(), [&](std::size_t n) { return text(r.messages[n]); }));
    put(d.ptr(), keys.events, list(r.events.size(), [&](std::size_t n) { return number(r.events[n]); }));
    // Stopped and the error are present only when the report has them, so a program tests for the
    // key.
    if (r.stopped) put(d.ptr(), keys.stopped, text(*r.stopped));
    if (r.error) {
        py::object e = py::reinterpret_steal<py::object>(checked(PyDict_New()));
        put(e.ptr(), keys.error[0], number(r.error->number));
        put(e.ptr(), keys.error[1], text(r.error->description));
        put(e.ptr(), keys.error[2], text(r.error->detail));
        // release hands the only reference to put, which gives it up once the outer dict holds its
        // own.
        put(d.ptr(), keys.errorKey, e.release().ptr());
    }
    return d;
}

void addReportTypes(py::module_& m) {
    // Filled by table index, the same index that reportDict uses to look a key up.
    for (std::size_t i = 0; i < kReportProperties.size(); ++i) keys.properties[i] = interned(kReportProperties[i].key);
    for (std::size_t i = 0; i < kReportLists.size(); ++i) keys.lists[i] = interned(kReportLists[i].key);
    for (std::size_t i = 0; i < kPictureKeys.size(); ++i) keys.picture[i] = interned(kPictureKeys[i]);
    for (std::size_t i = 0; i < kErrorKeys.size(); ++i) keys.error[i] = interned(kErrorKeys[i]);
    keys.label = interned("Label");
    keys.value = interned("Value");
    keys.mcdi = interned(kMcdiKey);
    keys.pictures = interned(kPicturesKey);
    keys.messages = interned(kMessagesKey);
    keys.events = interned(kEventsKey);
    keys.stopped = interned(kStoppedKey);
    keys.errorKey = interned(kErrorKey);
    keys.png = interned("Png");

    // The classes a type checker knows from the stubs, for programs that
    // name them at run time too (isinstance does not apply to a TypedDict).
    const py::module_ typing = py::module_::import("typing");
    // NotRequired came with Python 3.11; before it, the optional keys are
    // plain keys of the class.
    const py::object notRequired =
        py::hasattr(typing, "NotRequired") ? py::object(typing.attr("NotRequired")) : py::object(py::none());
    // Marks a key that may be missing, or returns the type unchanged where NotRequired does not
    // exist.
    auto optional = [&](const py::object& type) {
        return notRequired.is_none() ? type : py::object(notRequired[type]);
    };
    const py::object str = py::module_::import("builtins").attr("str");
    const py::object integer = py::module_::import("builtins").attr("int");
    const py::object boolType = py::module_::import("builtins").attr("bool");
    const py::object bytesType = py::module_::import("builtins").attr("bytes");
    // Within this function the name hides the list template above; list[frame] here subscripts
    // Python's typing.List.
    const py::object list = typing.attr("List");

    // These two names are spelled out here and where the keys are interned above, so they have to
    // be changed together.
    const py::object frame = typedDict("ReportFrame", {{"Label", str}, {"Value", str}});
    const py::object picture =
        typedDict("ReportPicture", {{kPictureKeys[0], integer},
                                    {kPictureKeys[1], str},
                                    {kPictureKeys[2], integer},
                                    {kPictureKeys[3], integer},
                                    {kPictureKeys[4], integer},
                                    {kPictureKeys[5], optional(str)},
                                    {kPictureKeys[6], optional(bytesType)},
                                    {"Png", optional(typing.attr("Optional")[bytesType])}});
    const py::object error =
        typedDict("ReportError", {{kErrorKeys[0], integer}, {kErrorKeys[1], str}, {kErrorKeys[2], str}});
    std::vector<std::pair<std::string_view, py::object>> fields;
    // Tests text, then number, then falls back to bool, in the same order as reportDict, so that
    // the declared type matches the value made.
    for (const ReportProperty& p : kReportProperties)
        fields.emplace_back(p.key, p.text ? str : p.number ? integer : boolType);
    for (const ReportList& l : kReportLists) fields.emplace_back(l.key, list[frame]);
    fields.emplace_back(kMcdiKey, str);
    fields.emplace_back(kPicturesKey, list[picture]);
    fields.emplace_back(kMessagesKey, list[str]);
    fields.emplace_back(kEventsKey, list[integer]);
    fields.emplace_back(kStoppedKey, optional(str));
    fields.emplace_back(kErrorKey, optional(error));
    const py::object report = typedDict("Report", fields);
    for (const auto& [name, type] : {std::pair{"ReportFrame", frame}, std::pair{"ReportPicture", picture},
                                     std::pair{"ReportError", error}, std::pair{"Report", report}}) {
        // Makes the classes show as tavrix.Report and so on, under the package that users import.
        type.attr("__module__") = "tavrix";
        m.attr(name) = type;
    }
}

}  // namespace tavrix::python
