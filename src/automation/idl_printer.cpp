/*
 * Builds one string of IDL text from a TypeLibrary description: the fixed prologue, the library's
 * attribute block, two forward declarations, then a block for each type info. printIdl drives this
 * in two passes over the type infos, and the print functions append to the same string, each
 * ending its block with an empty line. The helpers for attributes, members and parameters are
 * shared, so a change to one shows in several kinds of type. The text depends on the description
 * alone, since nothing is kept between calls.
 */
#include "automation/idl_printer.h"

#include <vector>

namespace tavrix::typelib {

namespace {

// widl refuses a few attributes that MIDL takes: help strings on enumeration
// constants, and the version and nonextensible attributes of a dispinterface.
// They are written through these macros, so that MIDL sees the whole library
// and widl compiles the rest of the same file.
constexpr std::string_view kPrologue =
    "// The type library of the Tavrix control, printed from the control's own\n"
    "// description of itself.\n"
    "#ifdef __WIDL__\n"
    "#define MIDL_ATTRIBUTE(attribute)\n"
    "#define MIDL_CONSTANT_HELP(text)\n"
    "#else\n"
    "#define MIDL_ATTRIBUTE(attribute) , attribute\n"
    "#define MIDL_CONSTANT_HELP(text) [helpstring(text)]\n"
    "#endif\n"
    "\n"
    "import \"oaidl.idl\";\n"
    "import \"ocidl.idl\";\n"
    "\n";

// Fills the digits from the right, four bits at a time, so leading zeros stay: 0x409 with 4 digits
// gives 0x0409. Bits beyond the last digit are dropped silently, so the caller must ask for enough
// digits; 8 hold any 32-bit value.
std::string hex(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return "0x" + out;
}

std::string version(Version v) {
    return "version(" + std::to_string(v.major) + "." + std::to_string(v.minor) + ")";
}

// Only the quote and the backslash are escaped, so a"b becomes "a\"b". A line break would pass
// into the literal as it is, so help texts have to stay on one line.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// An attribute block of one type or of the library, one attribute a line.
void attributeBlock(std::string& out, const std::vector<std::string>& attributes,
                    const std::vector<std::string>& midlOnly, std::string_view indent) {
    out += indent;
    out += "[\n";
    // The comma follows each plain attribute but the last, because the entries of midlOnly bring
    // their own.
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        out += indent;
        out += "    " + attributes[i] + (i + 1 < attributes.size() ? ",\n" : "\n");
    }
    // The macro expands to a comma and the attribute under MIDL and to nothing under widl, so both
    // compilers see a well-formed list. This works only after at least one plain attribute, and
    // the callers that add such entries put uuid first.
    for (const std::string& attribute : midlOnly) {
        out += indent;
        out += "    MIDL_ATTRIBUTE(" + attribute + ")\n";
    }
    out += indent;
    out += "]\n";
}

// The cast makes a negative dispatch ID print as its 32-bit pattern: -552 becomes 0xfffffdd8. The
// ID always leads the list, so whatever follows can begin with a comma.
std::string memberAttributes(const Member& m) {
    std::string out = "[id(" + hex(static_cast<std::uint32_t>(m.id), 8) + ")";
    switch (m.kind) {
        // IDL has no attribute for a plain method; a member without one of the three property
        // attributes is one.
        case MemberKind::Method: break;
        case MemberKind::PropertyGet: out += ", propget"; break;
        case MemberKind::PropertyPut: out += ", propput"; break;
        case MemberKind::PropertyPutRef: out += ", propputref"; break;
    }
    if (m.hidden) out += ", nonbrowsable";
    // The help context is printed only together with a help string; without the string, a context
    // that is set does not appear.
    if (!m.helpString.empty())
        out += ", helpstring(" + quoted(m.helpString) + "), helpcontext(" + hex(m.helpContext, 8) + ")";
    return out + "]";
}

// An Int16 parameter ErrNum by reference comes out as "[in, out] short* ErrNum". The parts are
// collected first because the result may add one more, and only then is it known where the commas
// go.
std::string parameterList(const Member& m) {
    std::vector<std::string> parts;
    for (const Parameter& p : m.parameters)
        parts.push_back(std::string(p.byRef ? "[in, out] " : "[in] ") + idlType(p.type, p.byRef) + " " +
                        std::string(p.name));
    // The result goes last, as IDL wants of a retval parameter, and gets a pointer, because the
    // function's own return value is the HRESULT.
    if (m.result != ValueType::None)
        parts.push_back("[out, retval] " + idlType(m.result, true) + " " + std::string(kResultName));
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

void printEnumeration(std::string& out, const TypeInfo& info, const Enumeration& e) {
    attributeBlock(out, {"uuid(" + std::string(info.guid) + ")", version(info.version)}, {}, "    ");
    out += "    typedef enum " + std::string(e.name) + " {\n";
    for (std::size_t i = 0; i < e.constants.size(); ++i) {
        const EnumConstant& c = e.constants[i];
        // The help text stands inside the macro on every constant, even when empty, so that widl
        // drops it and MIDL reads a helpstring attribute. The value is always written out and does
        // not rely on IDL counting up from the constant before.
        out += "        MIDL_CONSTANT_HELP(" + quoted(c.helpString) + ") " + std::string(c.name) + " = " +
               std::to_string(c.value) + (i + 1 < e.constants.size() ? ",\n" : "\n");
    }
    out += "    } " + std::string(e.name) + ";\n\n";
}

// Each flag tested here becomes one plain attribute, in this fixed order; FlagDispatchable has no
// counterpart in the text. Unlike in the event interface, nonextensible and version need no macro,
// since widl refuses them only on a dispinterface.
void printDualInterface(std::string& out, const TypeInfo& info, std::span<const Member> members) {
    std::vector<std::string> attributes{"uuid(" + std::string(info.guid) + ")", version(info.version)};
    if (info.flags & FlagHidden) attributes.push_back("hidden");
    if (info.flags & FlagDual) attributes.push_back("dual");
    if (info.flags & FlagNonExtensible) attributes.push_back("nonextensible");
    if (info.flags & FlagOleAutomation) attributes.push_back("oleautomation");
    attributeBlock(out, attributes, {}, "    ");
    out += "    interface " + std::string(info.name) + " : IDispatch {\n";
    for (const Member& m : members) {
        out += "        " + memberAttributes(m) + "\n";
        out += "        HRESULT " + std::string(m.name) + "(" + parameterList(m) + ");\n";
    }
    out += "    };\n\n";
}

// Names the interface that clients call and the one through which the control raises events. Both
// are given by name only, so they must match the names of the type infos that declare them.
void printCoClass(std::string& out, const TypeInfo& info, const CoClassInterfaces& interfaces) {
    std::vector<std::string> attributes{"uuid(" + std::string(info.guid) + ")", version(info.version)};
    if (info.flags & FlagControl) attributes.push_back("control");
    attributeBlock(out, attributes, {}, "    ");
    out += "    coclass " + std::string(info.name) + " {\n";
    out += "        [default] interface " + std::string(interfaces.defaultInterface) + ";\n";
    out += "        [default, source] dispinterface " + std::string(interfaces.defaultSource) + ";\n";
    out += "    };\n\n";
}

// The version and nonextensible attributes go into the list for MIDL alone, which leaves uuid and
// perhaps hidden as the plain ones.
void printEventInterface(std::string& out, const TypeInfo& info, std::span<const Member> events) {
    std::vector<std::string> attributes{"uuid(" + std::string(info.guid) + ")"};
    if (info.flags & FlagHidden) attributes.push_back("hidden");
    std::vector<std::string> midlOnly{version(info.version)};
    if (info.flags & FlagNonExtensible) midlOnly.push_back("nonextensible");
    attributeBlock(out, attributes, midlOnly, "    ");
    out += "    dispinterface " + std::string(info.name) + " {\n";
    // The properties heading is printed although nothing is listed under it, because the
    // dispinterface form puts that section ahead of the methods.
    out += "        properties:\n";
    out += "        methods:\n";
    for (const Member& m : events) {
        out += "            " + memberAttributes(m) + "\n";
        out += "            void " + std::string(m.name) + "(" + parameterList(m) + ");\n";
    }
    out += "    };\n\n";
}

}  // namespace

// By reference adds one pointer level to whatever the type already has, so a picture object
// becomes IPictureDisp** and a string BSTR*.
std::string idlType(ValueType type, bool byRef) {
    std::string name;
    switch (type) {
        case ValueType::None: name = "void"; break;
        case ValueType::Int16: name = "short"; break;
        case ValueType::Int32: name = "long"; break;
        case ValueType::Boolean: name = "VARIANT_BOOL"; break;
        case ValueType::String: name = "BSTR"; break;
        case ValueType::PictureObject: name = "IPictureDisp*"; break;
        case ValueType::Mode:
        case ValueType::Emphasis:
        case ValueType::HaveTag: name = enumerationName(type); break;
    }
    return byRef ? name + "*" : name;
}

std::string printIdl(const TypeLibrary& library) {
    const LibraryAttributes& lib = library.library;
    std::string out(kPrologue);
    std::vector<std::string> attributes{"uuid(" + std::string(lib.guid) + ")", version(lib.version),
                                        "lcid(" + hex(lib.lcid, 4) + ")",
                                        "helpstring(" + quoted(lib.helpString) + ")"};
    if (lib.flags & FlagControl) attributes.push_back("control");
    attributeBlock(out, attributes, {}, "");
    out += "library " + std::string(lib.name) + "\n{\n";
    // This line is a comment in the IDL and only tells the reader which library is meant; the
    // importlib statement below it names the file alone.
    out += "    // " + std::string(lib.import.name) + " {" + std::string(lib.import.guid) + "} " +
           std::to_string(lib.import.version.major) + "." + std::to_string(lib.import.version.minor) + "\n";
    out += "    importlib(" + quoted(lib.import.fileName) + ");\n\n";
    // A type must be declared before it is used: the interfaces ahead of the
    // class, the enumerations ahead of the interface whose members take them.
    out += "    interface " + std::string(library.coclass.defaultInterface) + ";\n";
    out += "    dispinterface " + std::string(library.coclass.defaultSource) + ";\n\n";
    // The result of the lookup is dereferenced at once, so each type info of kind Enumeration must
    // have an entry of the same name in library.enumerations.
    for (const TypeInfo& info : library.typeInfos)
        if (info.kind == TypeKind::Enumeration) printEnumeration(out, info, *enumeration(library, info.name));
    // The other types keep the order of the type infos. Every dual interface would get the same
    // members and every event interface the same events, so the description is meant to hold one
    // of each.
    for (const TypeInfo& info : library.typeInfos) {
        switch (info.kind) {
            case TypeKind::DualInterface: printDualInterface(out, info, library.members); break;
            case TypeKind::CoClass: printCoClass(out, info, library.coclass); break;
            case TypeKind::EventInterface: printEventInterface(out, info, library.events); break;
            case TypeKind::Enumeration: break;
        }
    }
    out.pop_back();  // one blank line too many before the closing brace
    out += "};\n";
    return out;
}

}  // namespace tavrix::typelib
