#pragma once
// Who the component is to the system: the identifiers of its class, library
// and interfaces as GUIDs, read from the type library's description, and the
// names it registers under.
#include <windows.h>

#include <string>

#include "automation/type_library.h"

namespace tavrix::windows_platform::component {

inline constexpr wchar_t kProgId[] = L"KoratelTavrix3.Tavrix";

struct Identity {
    CLSID clsid;
    GUID libid;
    IID dualInterface;
    IID eventInterface;
    WORD libraryMajor;
    WORD libraryMinor;
    LCID lcid;
};

const Identity& identity();

// "{XXXXXXXX-...}" for the registry and manifests.
std::wstring braced(const GUID& guid);
// The same in ASCII, for the trace.
std::string guidText(const GUID& guid);
// What the trace calls an interface: its name when it is one a container or
// the system asks controls for, else its IID.
std::string interfaceText(REFIID iid);

}  // namespace tavrix::windows_platform::component
