#pragma once
// What the printed IDL and widl's reading of it must say, from the type
// library's data: shared by the printer's tests and widl's.
#include <iomanip>
#include <sstream>
#include <string>

#include "automation/idl_printer.h"

namespace tavrix::typelib::idl_expectations {

inline const TypeLibrary& lib() { return tavrixTypeLibrary(); }

inline std::string block(const std::string& text, const std::string& opening) {
    const auto start = text.find(opening);
    if (start == std::string::npos) return {};
    return text.substr(start, text.find("};", start) - start);
}

// widl's header spells long as LONG.
inline std::string headerType(ValueType type, bool byRef) {
    const std::string idl = idlType(type, byRef);
    return idl.starts_with("long") ? "LONG" + idl.substr(4) : idl;
}

inline std::string withoutBlanks(std::string s) {
    std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
    return s;
}

inline std::string hexId(DispId id) {
    std::ostringstream out;
    out << "0x" << std::hex << std::setw(8) << std::setfill('0') << static_cast<std::uint32_t>(id);
    return out.str();
}

// The declaration a member must have in IDL: its attributes, then its
// signature with the result as the last argument.
inline std::string expectedDeclaration(const Member& m, const char* returns) {
    std::string attributes = "[id(" + hexId(m.id) + ")";
    if (m.kind == MemberKind::PropertyGet) attributes += ",propget";
    if (m.kind == MemberKind::PropertyPut) attributes += ",propput";
    if (m.kind == MemberKind::PropertyPutRef) attributes += ",propputref";
    if (m.hidden) attributes += ",nonbrowsable";
    if (!m.helpString.empty()) attributes += ",helpstring(\"" + std::string(m.helpString) + "\"),helpcontext(0x00000000)";
    std::string args;
    for (const Parameter& p : m.parameters)
        args += std::string(args.empty() ? "" : ",") + (p.byRef ? "[in,out]" : "[in]") + idlType(p.type, p.byRef) +
                std::string(p.name);
    if (m.result != ValueType::None)
        args += std::string(args.empty() ? "" : ",") + "[out,retval]" + idlType(m.result, true) + "result";
    return withoutBlanks(attributes + "]" + returns + std::string(m.name) + "(" + args + ");");
}

}  // namespace tavrix::typelib::idl_expectations
