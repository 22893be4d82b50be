#include "linux/xdg_url_opener.h"

namespace tavrix::linux_platform {

void XdgUrlOpener::open(const Text&) {}

}  // namespace tavrix::linux_platform
