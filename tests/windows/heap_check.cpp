// Linked into a test program, this validates the process's heaps after each
// test and ends the program, naming the test, when one is damaged: the
// overrun happened in that test or before it.
#include "heap_check.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tavrix::test {

bool processHeapsValid() {
    std::vector<HANDLE> heaps(64);
    DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count > heaps.size()) {
        heaps.resize(count);
        count = GetProcessHeaps(count, heaps.data());
    }
    bool valid = true;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i)
        if (!HeapValidate(heaps[i], 0, nullptr)) valid = false;
    return valid;
}

namespace {

class HeapCheck final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (processHeapsValid()) return;
        std::fprintf(stderr, "the heap is damaged after %s.%s\n", test.test_suite_name(), test.name());
        std::fflush(stderr);
        std::_Exit(3);
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new HeapCheck);
    return true;
}();

}  // namespace

}  // namespace tavrix::test
