#pragma once
// What the component writes into the registry, and for whom.
#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

namespace tavrix::windows_platform::component {

enum class Scope { Machine, User };

struct RegistryValue {
    std::wstring key;   // under the classes root
    std::wstring name;  // empty: the key's default value
    std::wstring data;
};

// The values of the class and its program identifier, for the component at path.
std::vector<RegistryValue> classRegistration(const std::wstring& path);
// The values of the type library and its interfaces, for the component at
// path, as the registration for the user writes them. An installer package
// writes these and the class's as its rows.
HRESULT typeLibraryRegistration(ITypeLib& library, const std::wstring& path, std::vector<RegistryValue>& values);

HRESULT registerComponent(Scope scope);
// Removes what this file's registration wrote, and only that: keys that
// point at another file, or that another registration still needs (the
// other build's, in the other registry view of a 64-bit system), stay. A
// component that is not registered, or a copy of it in another folder while
// the registration names the first, has nothing to remove.
HRESULT unregisterComponent(Scope scope);

}  // namespace tavrix::windows_platform::component
