#pragma once
#include <span>
#include <string_view>

#include "base/text.h"

namespace tavrix {

// Which loader an image type takes.
enum class PictureRoute { StandardLoader, Decoder, MessageBox };

struct ImageTypeRoute {
    std::u16string_view imageType;
    PictureRoute route;
};

// Every image type that has a loader; any other text takes the message box.
std::span<const ImageTypeRoute> imageTypeRoutes();

// The route for an image type, compared whole and case-sensitively.
PictureRoute routeForImageType(const Text& imageType);

}  // namespace tavrix
