/*
 * Builds the Python-facing documentation of the module in two forms, as docstrings for the
 * bindings and as the text of a type stub. Small helpers turn one entry of the member table into a
 * type, a signature or a sentence; the property and method builders join these, and the stub
 * writer walks the same table and wraps the same texts in Python syntax. What a user reads at run
 * time and what a type checker reads thus come from the same strings. Nothing here keeps state
 * between calls. Signatures and docstrings written as literals have no table behind them and must
 * be kept in step with the bindings by hand.
 */
#include "member_docs.h"

#include <cstdio>

#include "automation/member_texts.h"
#include "automation/type_library.h"
#include "report/report_fields.h"

namespace tavrix::python {

namespace {

// An ID as text: 5 becomes 0x00000005, while -4 stays -4.
std::string dispatchId(DispId id) {
    // Negative IDs leave before the cast to unsigned, which would turn -1 into 0xffffffff.
    if (id < 0) return std::to_string(id);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(id));
    return hex;
}

// The sentence on when a property can be set. propertyDoc passes the access of the put, not of the
// get; Access::None gives an empty text.
std::string accessText(Access access) {
    switch (access) {
        case Access::Always: return "It can be set at design time and at run time.";
        case Access::RunTimeOnly: return "It can be set at run time only: at design time a put raises TavrixError 382.";
        case Access::ReadOnly:
            return "It is read-only: a put raises TavrixError 382 at design time and 393 at run time, and the "
                   "value stays.";
        case Access::Ignored: return "A put is accepted and changes nothing.";
        case Access::None: break;
    }
    return {};
}

// The Python type of a property's value, with the exceptions that pyValue in the bindings makes:
// it falls back to a plain int when the IntEnum has no such constant, and when a stored boolean is
// neither the control's True nor its False. A change there has to be made here too.
std::string typeText(ValueType type) {
    std::string text(pythonType(type));
    if (!typelib::enumerationName(type).empty())
        text.append(", an IntEnum (an int where no constant has the value)");
    if (type == ValueType::Boolean)
        text.append(" (the int stored where a host put another number than True or False)");
    return text;
}

// What the member does and the errors it raises, from the texts that
// docs/reference.md is written from too.
std::string summaryOf(const Member& member) {
    // The text is looked up by member name. A member without one gives an empty summary, which the
    // callers test before they add a space.
    const reference::MemberText* text = reference::memberText(member.name);
    if (!text) return {};
    std::string doc(text->does);
    // The first error brings the lead-in, later ones a comma, and the last one the full stop:
    // errors 5 and 6 give "Raises TavrixError 5 (...), 6 (...)." A member without errors gets no
    // such sentence.
    for (std::size_t i = 0; i < text->errors.size(); ++i)
        doc += (i == 0 ? " Raises TavrixError " : ", ") + std::to_string(text->errors[i].number) + " (" +
               std::string(text->errors[i].when) + ")" + (i + 1 == text->errors.size() ? "." : "");
    return doc;
}

// "name: type" for each parameter.
std::string parameterList(const Member& method) {
    // The list starts with self because the result stands in a method's def line in the stub; a
    // string parameter X gives "self, X: str".
    std::string text = "self";
    for (const Parameter& p : method.parameters)
        text.append(", ").append(p.name).append(": ").append(pythonType(p.type));
    return text;
}

// A docstring as a stub writes it, indented: a backslash or a quote that
// could close the string is escaped.
std::string quoted(const std::string& doc, const std::string& indent) {
    // The text starts right behind the opening quotes, so only lines after a line break get the
    // indent here.
    std::string out = indent + "\"\"\"";
    for (char c : doc) {
        // Every double quote is escaped, not just runs of three, so a text that ends in a quote
        // cannot merge with the closing ones. An unescaped backslash would be read by Python as
        // the start of an escape sequence.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
        if (c == '\n') out += indent;
    }
    return out + "\"\"\"\n";
}

}  // namespace

// The name of a value type as the stub spells it. The views point at string literals, so they stay
// valid for the whole run.
std::string_view pythonType(ValueType type) {
    switch (type) {
        case ValueType::None: return "None";
        case ValueType::Int16:
        case ValueType::Int32: return "int";
        case ValueType::Mode: return "propMode";
        case ValueType::Emphasis: return "propEmphasis";
        case ValueType::HaveTag: return "propHaveTag";
        case ValueType::Boolean: return "bool";
        case ValueType::String: return "str";
        case ValueType::PictureObject: return "Picture";
    }
    // Reached only by a value that is none of the cases above.
    return "object";
}

// Tells whether a method hands an argument back to the caller. The binding uses it to decide
// whether to return a tuple and pythonResult to write the type, so the two agree; a by-reference
// parameter of another type is not returned.
bool returnsArgument(const Parameter& parameter) { return parameter.byRef && parameter.type == ValueType::String; }

// The result type, widened to a tuple when a string argument comes back: an Int16 result with one
// by-reference string gives "tuple[int, str]". A method without a result still keeps its first
// place, as "tuple[None, str]", since the binding puts None there.
std::string pythonResult(const Member& method) {
    std::string types(pythonType(method.result));
    bool tuple = false;
    for (const Parameter& p : method.parameters)
        if (returnsArgument(p)) {
            types.append(", ").append(pythonType(p.type));
            tuple = true;
        }
    return tuple ? "tuple[" + types + "]" : types;
}

// Type, help string, summary, access and dispatch ID, in that order. All but the access come from
// the get.
std::string propertyDoc(const Member& get, const Member& put) {
    std::string doc = typeText(get.result) + ".";
    if (!get.helpString.empty()) doc.append(" ").append(get.helpString);
    const std::string summary = summaryOf(get);
    if (!summary.empty()) doc.append(" ").append(summary);
    doc.append(" ").append(accessText(put.access));
    doc += " Dispatch ID " + dispatchId(get.id) + (get.hidden ? ", hidden from property browsers." : ".");
    return doc;
}

// The description without the signature: the stub has the signature in its def line already, while
// methodDoc puts it on top for the run-time docstring.
std::string methodText(const Member& method) {
    std::string doc = summaryOf(method);
    if (!doc.empty()) doc += " ";
    return doc + "Dispatch ID " + dispatchId(method.id) + ".";
}

std::string methodSignature(const Member& method) {
    return std::string(method.name) + "(" + parameterList(method) + ") -> " + pythonResult(method);
}

std::string methodDoc(const Member& method) { return methodSignature(method) + "\n\n" + methodText(method); }

std::string docstring(const FunctionDoc& doc) { return std::string(doc.signature) + "\n\n" + doc.text; }

std::string errorEventDoc() {
    // Takes the first event and its first parameter without a check, so the type library must hold
    // an event that has a parameter.
    const Member& event = typelib::tavrixTypeLibrary().events[0];
    return "The handler of the " + std::string(event.name) + " event, called with " +
           std::string(event.parameters[0].name) +
           " (an int) when Read meets an ID3v2 tag whose frames it cannot read: 100 for another version, 101 "
           "for unsynchronisation; Read then reads on behind the tag. None for no handler. What it returns is ignored; an exception it raises is "
           "reported as unraisable and Read goes on. Dispatch ID " +
           dispatchId(event.id) + " of the event interface.";
}

const char* const kModuleDoc =
    "The tags of MP3 files through the Tavrix control: read() and read_many() report a file as one line of "
    "`tavrix read --json` does, Tavrix is the control itself with its members under their own names.";

// The signature is pasted behind "def" in the stub, so it must be valid Python and may use the
// stub's own aliases, such as _Mode. Its default repeats the one given to py::arg in the binding.
const FunctionDoc kInitDoc{
    "__init__(self, mode: _Mode = \"run\") -> None",
    "A new control, with the creation-time defaults, on a container in the given mode."};

const FunctionDoc kSaveFormDoc{
    "save_form(self) -> str",
    "The control's saved form (its persisted properties, pictures included) as the text of a form file, the "
    "form that `tavrix dispatch` writes with save-form and reads with load-form."};

// There is no self in this signature, because the binding defines a static method and the stub
// writes @staticmethod above it.
const FunctionDoc kLoadFormDoc{
    "load_form(form: str, mode: _Mode = \"run\") -> Tavrix",
    "A new control restored from a saved form (the text of a form file), on a container in the given mode. "
    "Raises TavrixError 321 for text that is no form file, 13 or 6 for a value of the wrong type or range."};

const FunctionDoc kPngDoc{"png(self) -> bytes",
                          "The picture as a PNG image. Raises TavrixError 481 for a picture without pixels."};

const char* const kPictureDoc =
    "A picture of a picture slot: kind (0 none, 1 bitmap, 2 metafile, 3 icon), width and height in pixels, "
    "and png(), the picture as a PNG image. The empty picture has kind 0.";

// The member count in this text is typed in, not taken from the member table.
const char* const kTavrixDoc =
    "The Tavrix control, one for each file worked on, with its 70 members under their own names: properties "
    "as attributes, methods as methods. Its container is run time (mode \"run\") unless mode says \"design\"; "
    "a put that the control refuses raises TavrixError (382, 393). Created with the creation-time defaults "
    "(Trim True, everything else empty or 0). A control is used by one thread at a time: a call from another "
    "thread waits for the running one. Read and Save release the GIL.";

const char* const kModeDoc =
    "\"design\" or \"run\": the user mode that the control's container answers, asked afresh on every put.";

const char* const kPropertyChangedDoc =
    "Called with the property's name after each put that the control accepts, as a container is notified; "
    "None for no handler.";

namespace {

// The report's TypedDicts, from the report's own table of keys.
std::string reportTypes() {
    std::string out =
        "class ReportFrame(TypedDict):\n"
        "    Label: str\n"
        "    Value: str\n\n"
        "class ReportPicture(TypedDict):\n";
    for (std::size_t i = 0; i < kPictureKeys.size(); ++i) {
        // The type hangs on the key's position in kPictureKeys: position 1 is a str, 5 and 6 may
        // be absent, and the others are ints. Inserting or moving a key there shifts these types
        // without any error from the build.
        const char* type = i == 1 ? "str" : i == 5 ? "NotRequired[str]" : i == 6 ? "NotRequired[bytes]" : "int";
        out += "    " + std::string(kPictureKeys[i]) + ": " + type + "\n";
    }
    out += "    Png: NotRequired[Optional[bytes]]\n\n"
           "class ReportError(TypedDict):\n"
           "    Number: int\n"
           "    Description: str\n"
           "    Detail: str\n\n"
           "class Report(TypedDict):\n"
           "    \"\"\"The report of one file, as a line of `tavrix read --json` has it.\"\"\"\n";
    // The text flag is tested before the number flag; a property with neither is a bool.
    for (const ReportProperty& p : kReportProperties)
        out += "    " + std::string(p.key) + ": " + (p.text ? "str" : p.number ? "int" : "bool") + "\n";
    for (const ReportList& l : kReportLists) out += "    " + std::string(l.key) + ": List[ReportFrame]\n";
    out += "    " + std::string(kMcdiKey) + ": str\n";
    out += "    " + std::string(kPicturesKey) + ": List[ReportPicture]\n";
    out += "    " + std::string(kMessagesKey) + ": List[str]\n";
    out += "    " + std::string(kEventsKey) + ": List[int]\n";
    // This key and the next are NotRequired, so a type checker accepts a report without them.
    out += "    " + std::string(kStoppedKey) + ": NotRequired[str]\n";
    out += "    " + std::string(kErrorKey) + ": NotRequired[ReportError]\n\n";
    return out;
}

// The docstring alone is a complete body in Python, so no "..." follows it.
std::string stubFunction(const FunctionDoc& doc, const std::string& indent) {
    return indent + "def " + doc.signature + ":\n" + quoted(doc.text, indent + "    ");
}

}  // namespace

std::string stubText() {
    std::string out;
    out += "# The types of the extension module tavrix._tavrix, written by the build from the control's\n"
           "# member table and the module's docstrings.\n"
           "import enum\nimport os\n"
           "from typing import (Callable, Iterable, Iterator, List, Literal, NotRequired, Optional, TypedDict,\n"
           "                    Union)\n\n";
    // _Mode lists the two words that runTimeOf accepts; at run time another word raises
    // ValueError.
    out += "_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]\n"
           "_Errors = Literal[\"report\", \"raise\"]\n"
           "_Pictures = Literal[\"decode\", \"header\", \"none\"]\n"
           "_Mode = Literal[\"design\", \"run\"]\n\n";
    out += reportTypes();

    // The constants are the whole body of the class, so an enumeration needs at least one for the
    // stub to parse.
    for (const typelib::Enumeration& e : typelib::tavrixTypeLibrary().enumerations) {
        out += "class " + std::string(e.name) + "(enum.IntEnum):\n";
        for (const typelib::EnumConstant& c : e.constants)
            out += "    " + std::string(c.name) + " = " + std::to_string(c.value) + "\n";
        out += "\n";
    }

    out += "class Picture:\n" + quoted(kPictureDoc, "    ");
    // Each entry is split at its colon: "width: int" gives the name "width" and the type " int",
    // whose leading space separates it from the arrow. The list repeats the read-only properties
    // that bindControl defines on Picture.
    for (const char* property : {"kind: int", "width: int", "height: int", "is_empty: bool"}) {
        const std::string_view p = property;
        const auto colon = p.find(':');
        out += "    @property\n    def " + std::string(p.substr(0, colon)) + "(self) ->" +
               std::string(p.substr(colon + 1)) + ": ...\n";
    }
    out += stubFunction(kPngDoc, "    ") + "\n";
    // Inside class Tavrix a member's name hides a module-level name that is spelt the same. The
    // alias lets the property annotations below reach the class even then.
    out += "_Picture = Picture\n\n";

    out += "class Tavrix:\n" + quoted(kTavrixDoc, "    ");
    out += stubFunction(kInitDoc, "    ");
    out += "    mode: _Mode\n" + quoted(kModeDoc, "    ");
    // Optional, since the binding takes None to mean no handler.
    out += "    Error: Optional[Callable[[int], object]]\n" + quoted(errorEventDoc(), "    ");
    out += "    property_changed: Optional[Callable[[str], object]]\n" + quoted(kPropertyChangedDoc, "    ");
    out += stubFunction(kSaveFormDoc, "    ");
    out += "    @staticmethod\n" + stubFunction(kLoadFormDoc, "    ");
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const Member& m = kMembers[i];
        const std::string name(m.name);
        // The entry after a get must be its put, the order bindMembers relies on too. Put entries
        // match neither branch when the loop reaches them, as they were written with their get.
        if (m.kind == MemberKind::PropertyGet && i + 1 < kMembers.size()) {
            const Member& put = kMembers[i + 1];
            const std::string type = m.result == ValueType::PictureObject ? "_Picture" : std::string(pythonType(m.result));
            out += "    @property\n    def " + name + "(self) -> " + type + ":\n" +
                   quoted(propertyDoc(m, put), "        ");
            std::string putType = type;
            // The setter may accept more than the getter returns: argumentOf takes None for a
            // picture.
            if (put.kind == MemberKind::PropertyPutRef) putType = "Optional[_Picture]";
            if (name == "Filename") putType = "_Path";  // a path object or a name's bytes too
            out += "    @" + name + ".setter\n    def " + name + "(self, newValue: " + putType + ") -> None: ...\n";
        } else if (m.kind == MemberKind::Method) {
            out += "    def " + methodSignature(m) + ":\n" + quoted(methodText(m), "        ");
        }
    }
    // From here on the declarations are literals, so a changed parameter in the reading functions
    // has to be repeated here.
    out += "\n";
    // What the package's read(), read_line() and read_many() call.
    out += "def _read(path: _Path, trim: bool, pictures: _Pictures, picture_data: bool, picture_bytes: bool, "
           "errors: _Errors) -> Report: ...\n"
           "def _read_line(path: _Path, trim: bool, pictures: _Pictures, picture_data: bool, errors: _Errors) -> str: "
           "...\n"
           "class _ManyReader(Iterator[Union[Report, str]]):\n"
           "    def __next__(self) -> Union[Report, str]: ...\n"
           "def _read_many(paths: Iterable[_Path], threads: int, trim: bool, pictures: _Pictures, picture_data: bool, "
           "picture_bytes: bool, errors: _Errors, as_json: bool) -> _ManyReader: ...\n"
           "def _thread_limit() -> int: ...\n"
           "_THREADS_PER_CORE: int\n";
    return out;
}

}  // namespace tavrix::python
