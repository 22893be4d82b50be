#pragma once
// The heaps of the test's process, validated. With Wine's heap checks on
// (scripts/wine-run, TAVRIX_WINE_HEAP_CHECK=1) every block carries a tail
// that an overrun damages, and this finds it even where nothing crashed.

namespace tavrix::test {

// True when every heap of the process is whole.
bool processHeapsValid();

}  // namespace tavrix::test
