#pragma once
#include "base/runtime_error.h"

namespace tavrix::test {

// The runtime error number that fn raises, 0 when it raises none.
template <class F>
int errorOf(F&& fn) {
    try {
        fn();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace tavrix::test
