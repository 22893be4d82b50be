// tavrix.Tavrix: the control with every member of the member table under its
// own name, on a container whose mode the caller sets; and tavrix.Picture.
#include <climits>
#include <memory>
#include <mutex>

#include "bindings.h"
#include "py_values.h"
#include "cli/json_form_bag.h"
#include "linux/form_png_codec.h"
#include "linux/native_names.h"
#include "member_docs.h"
#include "reader_host.h"

namespace tavrix::python {

namespace {

struct PyPicture {
    PictureRef picture;
};

class PyTavrix;

// The control's container: its user mode is the caller's, and accepted puts
// are told to the caller's property_changed.
class PyContainer final : public Container {
public:
    PyContainer(PyTavrix& owner, bool runTime) : owner_(owner), runTime_(runTime) {}
    bool userMode() override { return runTime_; }
    void setUserMode(bool runTime) { runTime_ = runTime; }
    void propertyChanged(const Text& name) override;
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void setWidth(std::int32_t twips) override { width_ = twips; }
    void setHeight(std::int32_t twips) override { height_ = twips; }

private:
    PyTavrix& owner_;
    bool runTime_;
    std::int32_t width_ = 570, height_ = 570;
};

class PySink final : public TavrixEvents {
public:
    explicit PySink(PyTavrix& owner) : owner_(owner) {}
    void Error(Integer& ErrNum) override;

private:
    PyTavrix& owner_;
};

// The handlers live in the Python object's own dictionary, where the
// collector sees them: a handler that refers back to its control makes a
// cycle that it can free.
constexpr const char* kErrorHandler = "_tavrix_Error";
constexpr const char* kChangeHandler = "_tavrix_property_changed";

class PyTavrix {
public:
    // From the creation-time defaults, or from a saved form.
    PyTavrix(bool runTime, PropertyBag* savedForm)
        : container_(*this, runTime), sink_(*this), control_(host_.platform()) {
        control_.setContainer(&container_);
        control_.advise(&sink_);
        if (savedForm)
            control_.ReadProperties(*savedForm);
        else
            control_.InitProperties();
    }

    Tavrix& control() { return control_; }
    PyContainer& container() { return container_; }
    std::recursive_mutex& busy() { return busy_; }

    // Calls the handler stored under key, if any, with the GIL held. What it
    // raises is reported as unraisable: the control goes on, as it does when
    // a sink of its event fails.
    template <class... Args>
    void callHandler(const char* key, Args&&... args) {
        py::gil_scoped_acquire gil;
        try {
            const py::object self = py::cast(this, py::return_value_policy::reference);
            const py::dict attributes = self.attr("__dict__");
            if (!attributes.contains(key)) return;
            const py::object handler = attributes[key];
            if (handler.is_none()) return;
            try {
                handler(std::forward<Args>(args)...);
            } catch (py::error_already_set& e) {
                e.discard_as_unraisable(handler);
            }
        } catch (py::error_already_set& e) {
            e.discard_as_unraisable(__func__);
        }
    }

private:
    ReaderHost host_;
    PyContainer container_;
    PySink sink_;
    Tavrix control_;
    std::recursive_mutex busy_;
};

void PyContainer::propertyChanged(const Text& name) { owner_.callHandler(kChangeHandler, pyText(name)); }

void PySink::Error(Integer& ErrNum) { owner_.callHandler(kErrorHandler, static_cast<int>(ErrNum)); }

// One call at a time on a control: a call from another thread waits, without
// the GIL, for the running one; the running thread's own calls (from a
// handler inside Read) go on at once.
class Busy {
public:
    explicit Busy(PyTavrix& t) : lock_(t.busy(), std::try_to_lock) {
        if (!lock_.owns_lock()) {
            py::gil_scoped_release released;
            lock_.lock();
        }
    }

private:
    std::unique_lock<std::recursive_mutex> lock_;
};

bool runTimeOf(const std::string& mode) {
    if (mode == "run") return true;
    if (mode == "design") return false;
    throw py::value_error("mode must be \"design\" or \"run\", not \"" + mode + "\"");
}

// The pictures of a saved form are PNG images, as the command's form files
// hold them.
class PngCodec final : public cli::PngCodec {
public:
    std::vector<std::uint8_t> encode(const Picture& picture) const override {
        return linux_platform::encodePng(picture);
    }
    PictureRef decode(std::span<const std::uint8_t> png, PictureKind kind) const override {
        return linux_platform::decodePng(png, kind);
    }
};

const cli::PngCodec& pngCodec() {
    static const PngCodec codec;
    return codec;
}

// --- Values between Python and the members --------------------------------

// The IntEnum classes of the enumerations, by the value type of a member;
// taken from the module as it is made, and never freed.
struct EnumerationClasses {
    PyObject* mode = nullptr;
    PyObject* emphasis = nullptr;
    PyObject* haveTag = nullptr;
};
EnumerationClasses enumerations;

// The class Tavrix itself, not a subclass of it.
PyTypeObject* tavrixType = nullptr;

PyObject* enumerationClass(ValueType type) {
    switch (type) {
        case ValueType::Mode: return enumerations.mode;
        case ValueType::Emphasis: return enumerations.emphasis;
        case ValueType::HaveTag: return enumerations.haveTag;
        default: return nullptr;
    }
}

py::object pyValue(const Variant& value, ValueType type = ValueType::None) {
    if (const auto* i = std::get_if<Integer>(&value)) return py::int_(*i);
    if (const auto* l = std::get_if<Long>(&value)) {
        // An enumerated property is its IntEnum; a value that no constant
        // has stays a number.
        if (PyObject* enumeration = enumerationClass(type)) {
            PyObject* constant = PyObject_CallFunction(enumeration, "l", static_cast<long>(*l));
            if (constant) return py::reinterpret_steal<py::object>(constant);
            PyErr_Clear();
        }
        return py::int_(*l);
    }
    if (const auto* b = std::get_if<VariantBool>(&value)) {
        // The control's own True and False; any other value a host stored
        // is given back as it is, since Read and the saved form see that
        // value, not a truth.
        if (b->value == VTrue) return py::bool_(true);
        if (b->value == VFalse) return py::bool_(false);
        return py::int_(b->value);
    }
    if (const auto* t = std::get_if<Text>(&value)) return pyText(*t);
    if (const auto* o = std::get_if<ObjectRef>(&value))
        return o->picture ? py::cast(PyPicture{o->picture}) : py::object(py::none());
    return py::none();
}

[[noreturn]] void wrongType(const Parameter& p, std::string_view member, py::handle value, const char* wanted) {
    throw py::type_error(std::string(member) + ": " + std::string(p.name) + " takes " + wanted + ", not " +
                         std::string(py::str(value.get_type().attr("__name__"))));
}

// A Python int as a number of the parameter's width; 6 (overflow) beyond it,
// as an automation caller gets.
template <class T>
T numberOf(py::handle value, const Parameter& p, std::string_view member) {
    if (!PyLong_Check(value.ptr())) wrongType(p, member, value, "an int");
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow != 0) raise(err::Overflow);
    return narrow<T>(n);
}

// The argument a member's call takes: exactly its parameter's type.
Variant argumentOf(py::handle value, const Parameter& p, std::string_view member) {
    switch (p.type) {
        case ValueType::Int16: return numberOf<Integer>(value, p, member);
        case ValueType::Int32:
        case ValueType::Mode:
        case ValueType::Emphasis:
        case ValueType::HaveTag: return numberOf<Long>(value, p, member);
        case ValueType::Boolean:
            // A boolean member keeps any 16-bit value that a host gives it.
            if (PyBool_Check(value.ptr())) return VariantBool{toVBool(value.ptr() == Py_True)};
            return VariantBool{numberOf<VBool>(value, p, member)};
        case ValueType::String:
            if (PyUnicode_Check(value.ptr())) return textOf(value);
            // A file name may come as a path object or as the name's bytes.
            if (member == "Filename") {
                try {
                    return linux_platform::textOfNativeName(nativeNameOf(value));
                } catch (py::error_already_set&) {
                    wrongType(p, member, value, "a str, bytes or a path");
                }
            }
            wrongType(p, member, value, "a str");
        case ValueType::PictureObject:
            if (value.is_none()) return ObjectRef::nothing();
            if (py::isinstance<PyPicture>(value)) return ObjectRef::of(value.cast<const PyPicture&>().picture);
            wrongType(p, member, value, "a Picture or None");
        case ValueType::None: break;
    }
    wrongType(p, member, value, "nothing");
}

// Read and Save work on the file: the GIL is released while they run, and a
// file error names the file.
bool worksOnTheFile(const Member& m) { return m.name == "Read" || m.name == "Save"; }

py::object callMember(PyTavrix& self, const Member& m, std::span<Variant* const> args) {
    Busy busy(self);
    Variant result;
    try {
        if (worksOnTheFile(m)) {
            py::gil_scoped_release released;
            result = m.call(self.control(), args);
        } else {
            result = m.call(self.control(), args);
        }
    } catch (const RuntimeError& e) {
        if (worksOnTheFile(m))
            throwPythonError(e, pyText(self.control().get_Filename()));
        throw;
    }
    return pyValue(result, m.result);
}

void bindMembers(py::class_<PyTavrix>& cls) {
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const Member* m = &kMembers[i];
        const std::string name(m->name);
        if (m->kind == MemberKind::PropertyGet) {
            const Member* put = &kMembers[i + 1];  // a put follows its get (member_table.h holds it)
            const py::cpp_function getter([m](PyTavrix& self) { return callMember(self, *m, {}); });
            const py::cpp_function setter([put](PyTavrix& self, py::handle value) {
                Variant argument = argumentOf(value, put->parameters[0], put->name);
                Variant* const args[] = {&argument};
                callMember(self, *put, args);
            });
            cls.def_property(name.c_str(), getter, setter, propertyDoc(*m, *put).c_str());
        } else if (m->kind == MemberKind::Method && m->parameters.empty()) {
            cls.def(name.c_str(), [m](PyTavrix& self) { return callMember(self, *m, {}); }, methodDoc(*m).c_str());
        } else if (m->kind == MemberKind::Method) {
            const Parameter& p = m->parameters[0];
            cls.def(
                name.c_str(),
                [m, &p](PyTavrix& self, py::handle value) -> py::object {
                    Variant argument = argumentOf(value, p, m->name);
                    Variant* const args[] = {&argument};
                    py::object result = callMember(self, *m, args);
                    if (!returnsArgument(p)) return result;
                    return py::make_tuple(result, pyValue(argument));
                },
                py::arg(std::string(p.name).c_str()), methodDoc(*m).c_str());
        }
    }
}

// A handler attribute, kept in the instance's dictionary under key.
void bindHandler(py::class_<PyTavrix>& cls, const char* name, const char* key, const std::string& doc) {
    cls.def_property(
        name,
        [key](py::object self) -> py::object {
            const py::dict attributes = self.attr("__dict__");
            return attributes.contains(key) ? py::object(attributes[key]) : py::object(py::none());
        },
        [key, name](py::object self, py::object handler) {
            if (!handler.is_none() && !PyCallable_Check(handler.ptr()))
                throw py::type_error(std::string(name) + " takes a callable or None");
            self.attr("__dict__")[key] = handler;
        },
        doc.c_str());
}

}  // namespace

void bindControl(py::module_& m) {
    py::class_<PyPicture>(m, "Picture", kPictureDoc)
        .def_property_readonly("kind", [](const PyPicture& p) { return static_cast<int>(p.picture->kind()); })
        .def_property_readonly("width", [](const PyPicture& p) { return p.picture->widthPixels(); })
        .def_property_readonly("height", [](const PyPicture& p) { return p.picture->heightPixels(); })
        .def_property_readonly("is_empty", [](const PyPicture& p) { return p.picture->isEmpty(); })
        .def(
            "png",
            [](const PyPicture& p) {
                std::vector<std::uint8_t> png;
                {
                    py::gil_scoped_release released;
                    png = linux_platform::encodePng(*p.picture);
                }
                return py::bytes(reinterpret_cast<const char*>(png.data()), png.size());
            },
            docstring(kPngDoc).c_str())
        .def("__repr__", [](const PyPicture& p) {
            return "<tavrix.Picture kind " + std::to_string(static_cast<int>(p.picture->kind())) + ", " +
                   std::to_string(p.picture->widthPixels()) + " x " + std::to_string(p.picture->heightPixels()) +
                   ">";
        });

    enumerations = {m.attr("propMode").ptr(), m.attr("propEmphasis").ptr(), m.attr("propHaveTag").ptr()};
    for (PyObject* e : {enumerations.mode, enumerations.emphasis, enumerations.haveTag}) Py_INCREF(e);

    py::class_<PyTavrix> cls(m, "Tavrix", py::dynamic_attr(), kTavrixDoc);
    // A name the control does not have is refused, so that a misspelt
    // property (t.artist = ...) is not kept as an attribute of its own that
    // nothing reads. The dictionary of an instance holds only the handlers.
    // A subclass's instances take attributes of their own.
    cls.def("__setattr__", [](py::object self, py::str name, py::object value) {
        PyTypeObject* type = Py_TYPE(self.ptr());
        const bool known = _PyType_Lookup(type, name.ptr()) != nullptr;
        if (!known && type == tavrixType) {
            const std::string text = "'Tavrix' object has no attribute '" + std::string(name) + "'";
            const py::object error = py::reinterpret_borrow<py::object>(PyExc_AttributeError)(
                text, py::arg("name") = name, py::arg("obj") = self);
            PyErr_SetObject(PyExc_AttributeError, error.ptr());
            throw py::error_already_set();
        }
        if (PyObject_GenericSetAttr(self.ptr(), name.ptr(), value.ptr()) != 0) throw py::error_already_set();
    });
    cls.def(py::init([](const std::string& mode) { return std::make_unique<PyTavrix>(runTimeOf(mode), nullptr); }),
            py::arg("mode") = "run", docstring(kInitDoc).c_str());
    cls.def_property(
        "mode", [](PyTavrix& self) { return self.container().userMode() ? "run" : "design"; },
        [](PyTavrix& self, const std::string& mode) {
            Busy busy(self);
            self.container().setUserMode(runTimeOf(mode));
        },
        kModeDoc);
    bindHandler(cls, "Error", kErrorHandler, errorEventDoc());
    bindHandler(cls, "property_changed", kChangeHandler, kPropertyChangedDoc);
    cls.def(
        "save_form",
        [](PyTavrix& self) {
            Busy busy(self);
            cli::JsonFormBag bag(pngCodec());
            self.control().WriteProperties(bag);
            return pyUtf8(bag.toJson());
        },
        docstring(kSaveFormDoc).c_str());
    cls.def_static(
        "load_form",
        [](const std::string& form, const std::string& mode) {
            cli::JsonFormBag bag = cli::JsonFormBag::fromJson(form, pngCodec());
            return std::make_unique<PyTavrix>(runTimeOf(mode), &bag);
        },
        py::arg("form"), py::arg("mode") = "run", docstring(kLoadFormDoc).c_str());
    cls.def("__repr__", [](PyTavrix& self) {
        Busy busy(self);
        return py::str("<tavrix.Tavrix Filename={!r}>").format(pyText(self.control().get_Filename()));
    });
    bindMembers(cls);
    tavrixType = reinterpret_cast<PyTypeObject*>(cls.ptr());
}

}  // namespace tavrix::python
