/*
 * Answers picture and class requests without loading anything: an empty path gives the empty
 * picture, everything else raises.
 */
#include "windows/component/component_platform.h"

#include "base/rgba_picture.h"

namespace tavrix::component {

PictureRef EmptyPictureLoader::loadPicture(const Text& path) {
    if (path.empty()) return makeEmptyPicture();
    raise(err::InvalidPicture);
}

std::unique_ptr<AutomationObject> NoOutsideComponents::createObject(const Text&) {
    raise(err::CannotCreateObject);
}

}  // namespace tavrix::component
