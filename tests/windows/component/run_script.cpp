// Runs a script under the system's cscript of this program's own bits, so
// that the script creates the control in its own process:
//   tavrix_component_run_script [--guard MEGABYTES] SCRIPT [ARGUMENTS...]
// Exits with cscript's exit code. With --guard, cscript gets a temporary
// folder of its own, which must be empty when it ends, and its peak working
// set must stay under MEGABYTES; either failure prints "GUARD FAILED" and
// ends the launcher with 3.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>

namespace {

// A folder of its own inside the system's temporary folder, for TMP and TEMP.
std::filesystem::path freshTemporaryFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, base);
    const auto folder = std::filesystem::path(base) /
                        (L"tavrix-script-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()));
    std::filesystem::create_directories(folder);
    return folder;
}

SIZE_T peakWorkingSet(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return K32GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int first = 1;
    unsigned long guardMegabytes = 0;
    if (argc > 2 && std::wcscmp(argv[1], L"--guard") == 0) {
        guardMegabytes = std::wcstoul(argv[2], nullptr, 10);
        first = 3;
    }
    std::filesystem::path temporary;
    if (guardMegabytes) {
        temporary = freshTemporaryFolder();
        SetEnvironmentVariableW(L"TMP", temporary.c_str());
        SetEnvironmentVariableW(L"TEMP", temporary.c_str());
    }
    std::wstring commandLine = L"cscript.exe //nologo";
    for (int i = first; i < argc; ++i) commandLine += L" \"" + std::wstring(argv[i]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 127;
    // The peak is a high-water mark: the last reading before the end holds
    // all but the script's last moments, which it spends waiting.
    SIZE_T peak = 0;
    while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT)
        if (const SIZE_T now = peakWorkingSet(process.hProcess); now > peak) peak = now;
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!guardMegabytes) return static_cast<int>(code);

    bool guarded = true;
    std::printf("peak working set of the script host: %lu MB\n", static_cast<unsigned long>(peak >> 20));
    if (peak > static_cast<SIZE_T>(guardMegabytes) << 20) {
        std::printf("GUARD FAILED: the peak working set is above %lu MB\n", guardMegabytes);
        guarded = false;
    }
    std::error_code error;
    for (const auto& left : std::filesystem::directory_iterator(temporary, error)) {
        std::printf("GUARD FAILED: a temporary file stayed behind: %ls\n", left.path().filename().c_str());
        guarded = false;
    }
    std::filesystem::remove_all(temporary, error);
    std::fflush(stdout);
    return guarded ? static_cast<int>(code) : 3;
}
