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
    DebugOutput() : handler_(AddVectoredExceptionHandler(1, &DebugOutput::handle)) { active() = this; }
    ~DebugOutput() {
        RemoveVectoredExceptionHandler(handler_);
        active() = nullptr;
    }
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static DebugOutput*& active() {
        static DebugOutput* current = nullptr;
        return current;
    }
    static LONG CALLBACK handle(EXCEPTION_POINTERS* exception) {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        if (record.ExceptionCode != DBG_PRINTEXCEPTION_C || record.NumberParameters < 2 || !active())
            return EXCEPTION_CONTINUE_SEARCH;
        const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
        {
            const std::lock_guard lock(active()->mutex_);
            active()->lines_.emplace_back(text ? text : "");
        }
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    PVOID handler_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace tavrix::test
