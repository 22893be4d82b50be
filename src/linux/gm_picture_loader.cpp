/*
 * Decodes a picture file with the formats of standardLoaderFormats; an empty path gives the empty
 * picture, with no decoding.
 */
#include "linux/gm_picture_loader.h"
#include "base/rgba_picture.h"

#include "linux/gm_decode.h"
#include "linux/gm_formats.h"

namespace tavrix::linux_platform {

PictureRef GmPictureLoader::loadPicture(const Text& path) {
    if (path.empty()) return makeEmptyPicture();
    return decodePictureFile(path, standardLoaderFormats());
}

}  // namespace tavrix::linux_platform
