#pragma once
// What the component writes into the registry, and for whom.
#include <windows.h>

#include <string>
#include <vector>

namespace tavrix::component {

enum class Scope { Machine, User };

struct RegistryValue {
    std::wstring key;   // under the classes root
    std::wstring name;  // empty: the key's default value
    std::wstring data;
};

// The values of the class and its program identifier, for the component at path.
std::vector<RegistryValue> classRegistration(const std::wstring& path);
// The trees that classRegistration writes, removed whole.
std::vector<std::wstring> registeredTrees();

HRESULT registerComponent(Scope scope);
HRESULT unregisterComponent(Scope scope);

}  // namespace tavrix::component
