#pragma once
// The component file as a module: its handle and path, the count of what
// keeps it loaded (live objects and server locks), and what it holds for the
// whole process: the type library, loaded at its first use and given back
// when DllCanUnloadNow finds nothing in use, and the window classes
// (windows/window_class.h), removed as it is unloaded.
#include <windows.h>
#include <oaidl.h>

#include <string>

#include "windows/owned.h"

namespace tavrix::windows_platform::component {

HMODULE moduleHandle() noexcept;
// The full path of the component file, as registration and LoadTypeLibEx want it.
std::wstring modulePath();

void addModuleReference() noexcept;
void releaseModuleReference() noexcept;
long moduleReferences() noexcept;

// Held by every object the module hands out, so that DllCanUnloadNow says
// no while the object's code may still be called.
class ModuleReference {
public:
    ModuleReference() noexcept { addModuleReference(); }
    ~ModuleReference() { releaseModuleReference(); }
    ModuleReference(const ModuleReference&) = delete;
    ModuleReference& operator=(const ModuleReference&) = delete;
};

// The type library of the component file, loaded at its first use by any
// thread and shared by every object (the system's type libraries may be used
// from any apartment). A failure to load it is not kept: the next call tries
// again, as it does once DllCanUnloadNow has given the library back.
HRESULT typeLibrary(ComRef<ITypeLib>& library) noexcept;

}  // namespace tavrix::windows_platform::component
