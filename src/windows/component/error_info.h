#pragma once
// A runtime error at the COM boundary: the HRESULT of its number, the error
// object the caller's run time reads, and the EXCEPINFO of a failed Invoke;
// and the boundary itself for the component's COM methods and exports.
#include <oaidl.h>

#include "base/runtime_error.h"
#include "windows/boundary.h"

namespace tavrix::windows_platform::component {

// 0x800A0000 plus the error's number, as automation clients decode it.
HRESULT hresultOf(int errorNumber) noexcept;

// Sets the thread's error object: source "KoratelTavrix3.Tavrix", the
// error's standard text, the interface the call came through. Returns the
// HRESULT of the error. When the error object cannot be made the HRESULT
// still says what failed.
HRESULT reportError(const RuntimeError& error) noexcept;

// The same for Invoke: the error object, and excepInfo (when given) with the
// source, the text and the HRESULT as its scode.
void reportError(const RuntimeError& error, EXCEPINFO* excepInfo) noexcept;

// Clears the thread's error object, so that a call that did not fail with a
// runtime error leaves no older error for the caller to find.
void clearError() noexcept;

// What a COM method returns for a failure: a runtime error's HRESULT with its
// error object, E_OUTOFMEMORY, or E_UNEXPECTED for anything else.
HRESULT comFailure(const Failure& failure) noexcept;

// A COM method or an exported function: the body's HRESULT (S_OK for a body
// that returns nothing), or the failure's. name is what the trace calls it,
// "IOleObject::DoVerb"; detail, called only for the trace, what it was asked.
template <class Body, class Detail = NoDetail>
HRESULT enterCom(const char* name, Body&& body, const Detail& detail = {}) noexcept {
    return enter<HRESULT>(name, ResultForm::Hresult, std::forward<Body>(body),
                                            &comFailure, detail);
}

// IDispatch::Invoke, whose runtime errors go to the caller as
// DISP_E_EXCEPTION with the error in excepInfo.
template <class Body, class Detail = NoDetail>
HRESULT enterInvoke(const char* name, EXCEPINFO* excepInfo, Body&& body, const Detail& detail = {}) noexcept {
    return enter<HRESULT>(
        name, ResultForm::Hresult, std::forward<Body>(body),
        [excepInfo](const Failure& failure) noexcept {
            if (failure.kind != Failure::Runtime) return comFailure(failure);
            reportError(*failure.error, excepInfo);
            return DISP_E_EXCEPTION;
        },
        detail);
}

}  // namespace tavrix::windows_platform::component
