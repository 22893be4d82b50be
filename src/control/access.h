#pragma once

namespace tavrix {

// Who may put a property, and when: Always (design and run time), RunTimeOnly
// (382 at design time), ReadOnly (382 at design time, 393 at run time),
// Ignored (accepted, nothing stored, no notice). None for gets and methods.
enum class Access { None, Always, RunTimeOnly, ReadOnly, Ignored };

}  // namespace tavrix
