#pragma once
#include <span>
#include <string_view>

#include "base/text.h"

namespace tavrix {

// Which loader an image type takes; Notice for a type that neither takes,
// which the host is told of and no slot sees.
enum class PictureRoute { StandardLoader, Decoder, Notice };

struct ImageTypeRoute {
    std::u16string_view imageType;  // in lower case
    PictureRoute route;
};

// Every image type that has a loader; any other text takes the notice.
std::span<const ImageTypeRoute> imageTypeRoutes();

// The route for an image type, compared whole and without regard to the case
// of its ASCII letters: MIME types are case-insensitive, and taggers write
// "image/JPEG" and "image/Png" for the types they mean.
PictureRoute routeForImageType(const Text& imageType);

// The image type that a MIME type names, in lower case: what follows
// "image/" (in any case), or the whole MIME type when it does not start so.
Text imageTypeOfMimeType(const Text& mimeType);

}  // namespace tavrix
