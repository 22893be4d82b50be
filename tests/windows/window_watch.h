#pragma once
// The windows that a thread creates while a watch lives on it: a control in
// a host's process opens none while a call runs, for there may be no one to
// close it.
#include <string>
#include <vector>

namespace tavrix::test {

class WindowWatch {
public:
    // Watches the calling thread, which must be the one that ends the watch.
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // The class names of the windows created so far.
    const std::vector<std::wstring>& created() const;
};

}  // namespace tavrix::test
