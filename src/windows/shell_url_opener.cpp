#include "windows/shell_url_opener.h"

#include <windows.h>
#include <shellapi.h>

#include "windows/ansi_text.h"

namespace tavrix::windows_platform {

void ShellUrlOpener::open(const Text& url) {
    const std::string address = toAnsi(url);
    // The shell's result says whether a browser started; a failure is
    // silent, so nobody looks at it.
    ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace tavrix::windows_platform
