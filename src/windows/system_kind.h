#pragma once
// The kind of system this build is for, as type libraries and their
// registration name it.
#include <oaidl.h>

namespace tavrix::windows_platform {

inline constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

}  // namespace tavrix::windows_platform
