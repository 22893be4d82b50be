#pragma once
// Prints the type library as IDL source that MIDL and widl compile.
#include <string>

#include "automation/type_library.h"

namespace tavrix::typelib {

std::string printIdl(const TypeLibrary& library);

// The IDL spelling of a type as an argument (by reference adds a pointer).
std::string idlType(ValueType type, bool byRef);

}  // namespace tavrix::typelib
