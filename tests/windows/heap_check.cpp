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

namespace {

// The damaged blocks of a heap, each with its first bytes, so that the text
// or structure in it says whose block it was.
void describeDamage(HANDLE heap) {
    if (!HeapLock(heap)) return;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
        if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) || HeapValidate(heap, 0, entry.lpData)) continue;
        const auto* bytes = static_cast<const unsigned char*>(entry.lpData);
        const DWORD shown = entry.cbData < 96 ? entry.cbData : 96;
        std::fprintf(stderr, "damaged block %p of %lu bytes:", entry.lpData, static_cast<unsigned long>(entry.cbData));
        for (DWORD i = 0; i < shown; ++i) std::fprintf(stderr, "%s%02x", i % 16 ? " " : "\n  ", bytes[i]);
        std::fprintf(stderr, "\n  ");
        for (DWORD i = 0; i < shown; ++i) std::fputc(bytes[i] >= 0x20 && bytes[i] < 0x7f ? bytes[i] : '.', stderr);
        std::fprintf(stderr, "\n");
    }
    HeapUnlock(heap);
}

}  // namespace

bool processHeapsValid() {
    std::vector<HANDLE> heaps(64);
    DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count > heaps.size()) {
        heaps.resize(count);
        count = GetProcessHeaps(count, heaps.data());
    }
    bool valid = true;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i)
        if (!HeapValidate(heaps[i], 0, nullptr)) {
            valid = false;
            describeDamage(heaps[i]);
        }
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
