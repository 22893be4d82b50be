#pragma once
// The runtime error numbers of failed COM calls.

namespace tavrix::windows_platform {

// The runtime error that an HRESULT stands for: the number itself for the
// errors that controls and automation objects raise (0x800Annnn), the
// automation library's own failures by their meaning, 5 for anything else.
int errorNumberOfHresult(long hresult);

}  // namespace tavrix::windows_platform
