#include "linux/gm_picture_loader.h"

#include "automation/runtime_error.h"

namespace tavrix::linux_platform {

PictureRef GmPictureLoader::loadPicture(const Text& path) {
    if (path.empty()) return makeEmptyPicture();
    raise(err::InvalidPicture);
}

}  // namespace tavrix::linux_platform
