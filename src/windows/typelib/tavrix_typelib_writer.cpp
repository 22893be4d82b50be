// Writes the control's type library at build time:
//   tavrix_typelib_writer.exe PATH
// A relative PATH is taken from the current folder.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "windows/typelib/type_library_writer.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: tavrix_typelib_writer PATH\n", stderr);
        return 2;
    }
    // The system's writer keeps the path it is given; a full one is the one
    // that a later load of the file finds again.
    const DWORD length = GetFullPathNameW(argv[1], 0, nullptr, nullptr);
    std::vector<wchar_t> path(length + 1);
    if (length == 0 || GetFullPathNameW(argv[1], length + 1, path.data(), nullptr) == 0) {
        std::fprintf(stderr, "tavrix_typelib_writer: no full path for %ls\n", argv[1]);
        return 1;
    }
    const HRESULT hr = tavrix::windows_platform::typelib::writeTavrixTypeLibrary(path.data());
    if (FAILED(hr)) {
        std::fprintf(stderr, "tavrix_typelib_writer: writing %ls failed with 0x%08lx\n", path.data(),
                     static_cast<unsigned long>(hr));
        return 1;
    }
    return 0;
}
