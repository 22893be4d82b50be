#pragma once
// The way in from outside. Hosts, script engines, the system's marshalers,
// the window manager and the loader call this code from frames we never see,
// and an exception that unwinds through them ends the host. So every entry
// point (COM methods, the exported functions, window procedures, callbacks)
// runs its body through enter(), which lets nothing out: a runtime error,
// memory running out and anything else each become the entry point's failed
// result, as the entry point's kind has it.
//
// enter() also keeps the trace: with TAVRIX_TRACE set, each call it sees goes
// to the debugger output (OutputDebugString) with the result it returns, so
// that the developer of a host sees what the host asks of the control. The
// setting is read once, as the module loads; without it a call costs one test
// of a flag.
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "base/runtime_error.h"

namespace tavrix::windows_platform {

// How a call ended that did not return.
struct Failure {
    enum Kind { Runtime, OutOfMemory, Unexpected } kind;
    const RuntimeError* error;  // the error, for Runtime
};

// How the trace shows a result: an HRESULT in hexadecimal with its name, or
// a count, a flag or a window procedure's result as a number.
enum class ResultForm { Hresult, Number };

namespace trace {

extern const bool enabled;

// One line: the thread, the call with its detail, and the result.
void write(const char* name, const std::string& detail, long long result, ResultForm form) noexcept;

// One line of the control's own, with the thread, such as a notice to the host.
void note(const std::string& text) noexcept;

template <class Detail>
void call(const char* name, const Detail& detail, long long result, ResultForm form) noexcept {
    try {
        write(name, detail(), result, form);
    } catch (...) {
        // A trace that cannot be made is no reason to fail the call.
    }
}

}  // namespace trace

struct NoDetail {
    std::string operator()() const { return {}; }
};

// Runs body (returning Result, or nothing for the default Result, S_OK for
// an HRESULT); onFailure, which must not throw, answers for an exception.
template <class Result, class Body, class OnFailure, class Detail = NoDetail>
Result enter(const char* name, ResultForm form, Body&& body, OnFailure&& onFailure,
             const Detail& detail = {}) noexcept {
    static_assert(noexcept(onFailure(std::declval<const Failure&>())), "a failure's answer must not throw");
    Result result{};
    try {
        if constexpr (std::is_void_v<decltype(body())>)
            body();
        else
            result = body();
    } catch (const RuntimeError& e) {
        result = onFailure(Failure{Failure::Runtime, &e});
    } catch (const std::bad_alloc&) {
        result = onFailure(Failure{Failure::OutOfMemory, nullptr});
    } catch (...) {
        result = onFailure(Failure{Failure::Unexpected, nullptr});
    }
    if (trace::enabled) trace::call(name, detail, static_cast<long long>(result), form);
    return result;
}

// A window procedure or a callback of the system's: failed when the body raised.
template <class Result, class Body, class Detail = NoDetail>
Result enterCallback(const char* name, Result failed, Body&& body, const Detail& detail = {}) noexcept {
    return enter<Result>(
        name, ResultForm::Number, std::forward<Body>(body), [failed](const Failure&) noexcept { return failed; },
        detail);
}

// The reference count that AddRef or Release returns, traced as a call.
inline unsigned long tracedCount(const char* name, unsigned long count) noexcept {
    if (trace::enabled) trace::call(name, NoDetail{}, static_cast<long long>(count), ResultForm::Number);
    return count;
}

// "message 0x000F" for a window procedure's trace.
std::string messageDetail(unsigned message);

}  // namespace tavrix::windows_platform
