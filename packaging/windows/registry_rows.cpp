// Writes the component's registration as the registry rows of its installer
// package, from the code that regsvr32 runs, so that the two never differ:
//   tavrix_registry_rows TYPELIB OWN.wxi SHARED.wxi
// TYPELIB is the build's type library. Each output is a WiX include of
// RegistryValue elements under HKMU (the machine's classes, or the user's for
// an installation for the user alone), with the installed file and its folder
// as the package's references [#KoratelTavrix3.ocx] and [INSTALLDIR].
//
// OWN.wxi holds what this build alone registers: its class and interfaces,
// which the system keeps apart in each view of the registry, and its
// platform's keys of the type library. SHARED.wxi holds what the x64 and the
// x86 build register under the same keys (the program identifier, the type
// library's version key): each package writes them as a component of its
// own platform, which the installer puts in that platform's view.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "windows/component/registration.h"
#include "windows/owned.h"

namespace {

using tavrix::windows_platform::component::RegistryValue;

// A folder no installation has: every path the registration writes begins
// with it, and is then given as the package's reference.
constexpr wchar_t kStandInFolder[] = L"C:\\TavrixInstallFolder\\";
constexpr wchar_t kStandInFile[] = L"C:\\TavrixInstallFolder\\KoratelTavrix3.ocx";

std::wstring replaced(std::wstring text, const std::wstring& from, const std::wstring& to) {
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text as the Registry table's formatted value: the stand-in paths as
// references; brackets of the registration's own escaped.
std::wstring formatted(const std::wstring& value) {
    std::wstring escaped;
    for (const wchar_t c : value) {
        if (c == L'[') escaped += L"[\\[]";
        else if (c == L']') escaped += L"[\\]]";
        else escaped += c;
    }
    escaped = replaced(escaped, kStandInFile, L"[#KoratelTavrix3.ocx]");
    return replaced(escaped, kStandInFolder, L"[INSTALLDIR]");
}

std::string xmlAttribute(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        if (c > 0x7F) {
            out += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
            continue;
        }
        switch (c) {
        case L'&': out += "&amp;"; break;
        case L'<': out += "&lt;"; break;
        case L'>': out += "&gt;"; break;
        case L'"': out += "&quot;"; break;
        default: out += static_cast<char>(c);
        }
    }
    return out;
}

bool endsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Kept apart by the system in each view, or named after this platform.
bool ownToThisBuild(const RegistryValue& v) {
    return v.key.starts_with(L"CLSID\\") || v.key.starts_with(L"Interface\\") || endsWith(v.key, L"\\win32") ||
           endsWith(v.key, L"\\win64");
}

bool write(const std::filesystem::path& path, const std::vector<RegistryValue>& values, bool keyPath) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- Written by tavrix_registry_rows from the component's registration. -->\n"
           "<Include>\n";
    for (const RegistryValue& v : values) {
        out << "  <RegistryValue Root=\"HKMU\" Key=\"Software\\Classes\\" << xmlAttribute(v.key) << "\"";
        if (!v.name.empty()) out << " Name=\"" << xmlAttribute(v.name) << "\"";
        out << " Type=\"string\" Value=\"" << xmlAttribute(formatted(v.data)) << "\"";
        // A component of registry rows alone is found installed by its first.
        if (keyPath) out << " KeyPath=\"yes\"";
        keyPath = false;
        out << "/>\n";
    }
    out << "</Include>\n";
    return static_cast<bool>(out);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tavrix_registry_rows TYPELIB OWN.wxi SHARED.wxi\n");
        return 2;
    }
    tavrix::windows_platform::ComRef<ITypeLib> library;
    if (FAILED(LoadTypeLibEx(argv[1], REGKIND_NONE, library.put()))) {
        std::fprintf(stderr, "tavrix_registry_rows: cannot load the type library %ls\n", argv[1]);
        return 1;
    }
    std::vector<RegistryValue> values = tavrix::windows_platform::component::classRegistration(kStandInFile);
    std::vector<RegistryValue> libraryValues;
    if (FAILED(tavrix::windows_platform::component::typeLibraryRegistration(*library.get(), kStandInFile, libraryValues))) {
        std::fprintf(stderr, "tavrix_registry_rows: cannot read the type library's attributes\n");
        return 1;
    }
    values.insert(values.end(), libraryValues.begin(), libraryValues.end());
    std::vector<RegistryValue> own, shared;
    for (const RegistryValue& v : values) (ownToThisBuild(v) ? own : shared).push_back(v);
    if (!write(argv[2], own, false) || !write(argv[3], shared, true)) {
        std::fprintf(stderr, "tavrix_registry_rows: cannot write the rows\n");
        return 1;
    }
    return 0;
}
