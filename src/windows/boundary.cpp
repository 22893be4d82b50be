/*
 * Writes trace lines about calls and their results to the debugger output, and turns HRESULTs and
 * window message numbers into readable text. Whether tracing is wanted is read from the
 * environment once, into enabled; write and note do not test it themselves. Neither lets an
 * exception out, so a line that cannot be built is dropped.
 */
#include "windows/boundary.h"

#include <windows.h>
#include <olectl.h>

#include <cstdio>

namespace tavrix::windows_platform {

namespace {

constexpr wchar_t kTraceVariable[] = L"TAVRIX_TRACE";

// Set to anything but nothing or "0".
bool traceRequested() {
    wchar_t value[8] = {};
    const DWORD length = GetEnvironmentVariableW(kTraceVariable, value, 8);
    if (length == 0) return false;
    // A value too long for the buffer makes the call return the size it needs, 9 or more here, so
    // it counts as a request without value being looked at.
    return !(length == 1 && value[0] == L'0');
}

struct NamedResult {
    HRESULT hr;
    const char* name;
};

// The results a host most often meets, by name; others show as a number.
constexpr NamedResult kNames[] = {
    {S_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {E_POINTER, "E_POINTER"},
    {E_NOTIMPL, "E_NOTIMPL"},
    {E_INVALIDARG, "E_INVALIDARG"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {E_UNEXPECTED, "E_UNEXPECTED"},
    {E_FAIL, "E_FAIL"},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
    {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
    {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
    {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL"},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
    {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
    {DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS"},
    {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE"},
    {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
    {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION"},
    {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT"},
    {OLE_E_NOCONNECTION, "OLE_E_NOCONNECTION"},
    {OLE_S_USEREG, "OLE_S_USEREG"},
    {OLEOBJ_S_INVALIDVERB, "OLEOBJ_S_INVALIDVERB"},
    {OLE_E_NOT_INPLACEACTIVE, "OLE_E_NOT_INPLACEACTIVE"},
    {DV_E_DVASPECT, "DV_E_DVASPECT"},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
    {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB"},
};

// Tries the exact names first, then the runtime error range, then the bare number. 0x800A0009 has
// the upper half 0x800A, so it becomes "0x800A0009 runtime error 9".
std::string hresultText(HRESULT hr) {
    char text[64];
    const auto code = static_cast<unsigned long>(hr);
    for (const NamedResult& n : kNames)
        if (n.hr == hr) {
            std::snprintf(text, sizeof text, "0x%08lX %s", code, n.name);
            return text;
        }
    // Controls' runtime errors, as automation clients decode them.
    if ((code & 0xFFFF0000ul) == 0x800A0000ul)
        std::snprintf(text, sizeof text, "0x%08lX runtime error %lu", code, code & 0xFFFFul);
    else
        std::snprintf(text, sizeof text, "0x%08lX", code);
    return text;
}

}  // namespace

namespace trace {

// Fixed when the module is initialised; a later change of the variable has no effect on it.
const bool enabled = traceRequested();

// The result comes as a long long so that one function serves both forms: S_OK as Hresult ends the
// line with "-> 0x00000000 S_OK", and a plain 0 ends it with "-> 0".
void write(const char* name, const std::string& detail, long long result, ResultForm form) noexcept {
    try {
        char thread[32];
        std::snprintf(thread, sizeof thread, "Tavrix[%04lx] ", static_cast<unsigned long>(GetCurrentThreadId()));
        std::string line = thread;
        line += name;
        if (!detail.empty()) {
            line += ' ';
            line += detail;
        }
        line += " -> ";
        line += form == ResultForm::Hresult ? hresultText(static_cast<HRESULT>(result)) : std::to_string(result);
        line += '\n';
        OutputDebugStringA(line.c_str());
    } catch (...) {
    }
}

void note(const std::string& text) noexcept {
    try {
        char thread[32];
        std::snprintf(thread, sizeof thread, "Tavrix[%04lx] ", static_cast<unsigned long>(GetCurrentThreadId()));
        OutputDebugStringA((thread + text + '\n').c_str());
    } catch (...) {
    }
}

}  // namespace trace

// Padded to four hex digits, so 15 gives "message 0x000F".
std::string messageDetail(unsigned message) {
    char text[32];
    std::snprintf(text, sizeof text, "message 0x%04X", message);
    return text;
}

}  // namespace tavrix::windows_platform
