#pragma once
// The component file as a module: its handle and path, and the count of what
// keeps it loaded (live objects and server locks).
#include <windows.h>

#include <string>

namespace tavrix::component {

HMODULE moduleHandle();
// The full path of the component file, as registration and LoadTypeLibEx want it.
std::wstring modulePath();

void addModuleReference();
void releaseModuleReference();
long moduleReferences();

}  // namespace tavrix::component
