#pragma once
// A window class of this module's, registered once for the whole process, at
// its first use on whichever thread comes first, and removed when the module
// is unloaded. Never counted per window: controls live in several apartment
// threads of one process, and a class of a DLL that outlived the DLL would
// point into unloaded code.
#include <windows.h>

namespace tavrix::windows_platform {

class ProcessWindowClass {
public:
    constexpr ProcessWindowClass(const wchar_t* name, WNDPROC procedure, UINT style)
        : name_(name), procedure_(procedure), style_(style) {}
    ProcessWindowClass(const ProcessWindowClass&) = delete;
    ProcessWindowClass& operator=(const ProcessWindowClass&) = delete;

    // Registers the class the first time; false while the system refuses it,
    // and a later call tries again.
    bool ensureRegistered() noexcept;
    const wchar_t* name() const { return name_; }
    // The module that holds this code, which owns the class: a program, or
    // the component's DLL inside one.
    static HINSTANCE module() noexcept;

private:
    static BOOL CALLBACK registerOnce(PINIT_ONCE once, PVOID self, PVOID* context);
    friend void unregisterWindowClasses() noexcept;

    const wchar_t* name_;
    WNDPROC procedure_;
    UINT style_;
    INIT_ONCE once_ = INIT_ONCE_STATIC_INIT;
    ProcessWindowClass* next_ = nullptr;  // the classes registered, latest first
};

// Removes every class that was registered. The component calls it as it is
// unloaded, when no window of its classes is left; a program's classes go
// with its process.
void unregisterWindowClasses() noexcept;

}  // namespace tavrix::windows_platform
