#pragma once
// What the program writes to the debugger output (OutputDebugString) while
// one of these lives: the system raises each string as an exception for a
// debugger to see, and a vectored handler sees it first.
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace tavrix::test {

class DebugOutput {
public:
    DebugOutput() {
        {
            const std::lock_guard lock(shared().mutex);
            shared().active = this;
        }
        handler_ = AddVectoredExceptionHandler(1, &DebugOutput::handle);
    }
    // Other threads print too (the component traces DllMain as threads
    // start and end), and one may be inside the handler while this is
    // destroyed: the handler finds the object under a lock that outlives it.
    ~DebugOutput() {
        RemoveVectoredExceptionHandler(handler_);
        const std::lock_guard lock(shared().mutex);
        shared().active = nullptr;
    }
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    std::vector<std::string> lines() const {
        const std::lock_guard lock(shared().mutex);
        return lines_;
    }

private:
    struct Shared {
        std::mutex mutex;
        DebugOutput* active = nullptr;
    };
    // Never destroyed, so that a late print at the program's end finds it.
    static Shared& shared() {
        static Shared* const state = new Shared;
        return *state;
    }
    static LONG CALLBACK handle(EXCEPTION_POINTERS* exception) {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        if (record.ExceptionCode != DBG_PRINTEXCEPTION_C || record.NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
        const std::lock_guard lock(shared().mutex);
        if (!shared().active) return EXCEPTION_CONTINUE_SEARCH;
        shared().active->lines_.emplace_back(text ? text : "");
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    PVOID handler_ = nullptr;
    std::vector<std::string> lines_;
};

}  // namespace tavrix::test
