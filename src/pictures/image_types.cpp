/*
 * Maps an image type to its loader by a linear search through one constant table, which
 * imageTypeRoutes exposes as a span that stays valid for the whole program.
 */
#include "pictures/image_types.h"

#include <algorithm>

namespace tavrix {

namespace {
using enum PictureRoute;

// No row carries MessageBox, because that route stands for a type missing here.
constexpr ImageTypeRoute kRoutes[] = {
    {u"bmp", StandardLoader}, {u"dib", StandardLoader}, {u"gif", StandardLoader},
    {u"jpg", StandardLoader}, {u"jpeg", StandardLoader}, {u"jif", StandardLoader},
    {u"pcx", StandardLoader}, {u"wmf", StandardLoader}, {u"emf", StandardLoader},
    {u"ico", StandardLoader}, {u"cur", StandardLoader},
    {u"ai", Decoder}, {u"eps", Decoder}, {u"pct", Decoder}, {u"png", Decoder},
    {u"ps", Decoder}, {u"tga", Decoder}, {u"tif", Decoder}, {u"tiff", Decoder},
    {u"icb", Decoder}, {u"vda", Decoder}, {u"vst", Decoder}, {u"att", Decoder},
    {u"fax", Decoder},
};
}  // namespace

std::span<const ImageTypeRoute> imageTypeRoutes() { return kRoutes; }

PictureRoute routeForImageType(const Text& imageType) {
    const auto* hit = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                                   [&](const ImageTypeRoute& r) { return r.imageType == imageType; });
    // u"png" gives Decoder; u"PNG" and an empty text match no row and give MessageBox.
    return hit == std::end(kRoutes) ? MessageBox : hit->route;
}

}  // namespace tavrix
