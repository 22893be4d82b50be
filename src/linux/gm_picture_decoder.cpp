/*
 * Decodes the file at path through the shared decodePictureFile, limited to the formats of
 * pictureDecoderFormats.
 */
#include "linux/gm_picture_decoder.h"

#include "linux/gm_decode.h"
#include "linux/gm_formats.h"

namespace tavrix::linux_platform {

PictureRef GmPictureDecoder::LoadPicture(Text& path) {
    return decodePictureFile(path, pictureDecoderFormats());
}

}  // namespace tavrix::linux_platform
