// Runs a script under the system's cscript of this program's own bits, so
// that the script creates the control in its own process:
//   tavrix_component_run_script SCRIPT [ARGUMENTS...]
// Exits with cscript's exit code.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    std::wstring commandLine = L"cscript.exe //nologo";
    for (int i = 1; i < argc; ++i) commandLine += L" \"" + std::wstring(argv[i]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 127;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
