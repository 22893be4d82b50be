#pragma once
// A runtime error at the COM boundary: the HRESULT of its number, the error
// object the caller's run time reads, and the EXCEPINFO of a failed Invoke.
#include <oaidl.h>

#include <new>
#include <type_traits>

#include "base/runtime_error.h"

namespace tavrix::component {

// 0x800A0000 plus the error's number, as automation clients decode it.
HRESULT hresultOf(int errorNumber);

// Sets the thread's error object: source "KoratelTavrix3.Tavrix", the
// error's standard text, the interface the call came through. Returns the
// HRESULT of the error.
HRESULT reportError(const RuntimeError& error);

// The same for Invoke: the error object, and excepInfo (when given) with the
// source, the text and the HRESULT as its scode.
void reportError(const RuntimeError& error, EXCEPINFO* excepInfo);

// Clears the thread's error object after a call that succeeded.
void clearError();

// Runs one step of a COM method: S_OK (or the step's own HRESULT) when it
// returns, the error object and the error's HRESULT when it raises.
template <class Step>
HRESULT guardedCall(Step&& step) {
    try {
        if constexpr (std::is_same_v<decltype(step()), HRESULT>) {
            return step();
        } else {
            step();
            return S_OK;
        }
    } catch (const RuntimeError& e) {
        return reportError(e);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace tavrix::component
