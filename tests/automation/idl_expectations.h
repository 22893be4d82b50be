#pragma once
// Helpers for reading widl's header of the printed IDL.
#include <string>

#include "automation/idl_printer.h"

namespace tavrix::typelib::idl_expectations {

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

}  // namespace tavrix::typelib::idl_expectations
