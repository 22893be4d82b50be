/*
 * Collects the class names of windows created on the calling thread, through a CBT hook set for
 * that thread alone. Hook and list are thread-local, so a watch must be built, read and ended on
 * one thread. The names stay until the next watch clears them.
 */
#include "window_watch.h"

#include <windows.h>

#include <stdexcept>

namespace tavrix::test {

namespace {

thread_local HHOOK g_hook = nullptr;
thread_local std::vector<std::wstring> g_created;

LRESULT CALLBACK watchCreation(int code, WPARAM window, LPARAM detail) {
    if (code == HCBT_CREATEWND) {
        wchar_t name[256] = {};
        GetClassNameW(reinterpret_cast<HWND>(window), name, 256);
        g_created.emplace_back(name);
    }
    // A nonzero result would stop the window's creation, so the next hook's answer is passed on.
    return CallNextHookEx(g_hook, code, window, detail);
}

}  // namespace

WindowWatch::WindowWatch() {
    if (g_hook) throw std::logic_error("a window watch is already on this thread");
    g_created.clear();
    g_hook = SetWindowsHookExW(WH_CBT, watchCreation, nullptr, GetCurrentThreadId());
    if (!g_hook) throw std::runtime_error("no hook on window creation");
}

WindowWatch::~WindowWatch() {
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
}

const std::vector<std::wstring>& WindowWatch::created() const { return g_created; }

}  // namespace tavrix::test
