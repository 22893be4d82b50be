/*
 * Registers window classes on first use and links each one into a process-wide list, which
 * unloading walks to remove them. Each object's INIT_ONCE lets one thread register while others
 * wait, and the lock guards the list shared by all the objects.
 */
#include "windows/window_class.h"

#include <utility>

namespace tavrix::windows_platform {

namespace {

SRWLOCK g_listLock = SRWLOCK_INIT;
ProcessWindowClass* g_registered = nullptr;

}  // namespace

HINSTANCE ProcessWindowClass::module() noexcept {
    // The marker's address lies inside this module, so the lookup finds the DLL rather than the
    // program that loaded it. The reference count stays unchanged, so nothing has to be released.
    static const char marker = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&marker), &module);
    return module;
}

// Returning FALSE leaves the INIT_ONCE open, which is what lets a later call try again.
BOOL CALLBACK ProcessWindowClass::registerOnce(PINIT_ONCE, PVOID self, PVOID*) {
    auto* windowClass = static_cast<ProcessWindowClass*>(self);
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = windowClass->style_;
    description.lpfnWndProc = windowClass->procedure_;
    description.hInstance = module();
    description.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    description.lpszClassName = windowClass->name_;
    // Already there: the module was loaded before, and its classes outlived it.
    if (!RegisterClassExW(&description) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return FALSE;
    AcquireSRWLockExclusive(&g_listLock);
    windowClass->next_ = g_registered;
    g_registered = windowClass;
    ReleaseSRWLockExclusive(&g_listLock);
    return TRUE;
}

bool ProcessWindowClass::ensureRegistered() noexcept {
    return InitOnceExecuteOnce(&once_, &ProcessWindowClass::registerOnce, this, nullptr) != FALSE;
}

void unregisterWindowClasses() noexcept {
    AcquireSRWLockExclusive(&g_listLock);
    for (ProcessWindowClass* c = std::exchange(g_registered, nullptr); c; c = std::exchange(c->next_, nullptr)) {
        UnregisterClassW(c->name_, ProcessWindowClass::module());
        // Resetting the INIT_ONCE lets a later ensureRegistered register the class anew.
        InitOnceInitialize(&c->once_);
    }
    ReleaseSRWLockExclusive(&g_listLock);
}

}  // namespace tavrix::windows_platform
