/*
 * Maps image type texts to loaders through one fixed table, and takes such a type out of a MIME
 * type. Both ways fold ASCII letters only: a lookup folds as it compares, while the MIME way folds
 * a copy before the type is cut from it. No state changes here, so the calls need no order.
 */
#include "pictures/image_types.h"

#include <algorithm>

#include "read/apic_header.h"

namespace tavrix {

namespace {
using enum PictureRoute;

// Entries stay in lower case, because a lookup folds only the text it is given: an entry u"PNG"
// would match nothing.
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

// Only ASCII letters: no other character of a MIME type has a case, and
// folding others (the code page's upper half) would make types of texts
// that are none.
char16_t asciiLowerCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

Text asciiLowerCase(const Text& text) {
    Text lower(text.size(), u'\0');
    std::transform(text.begin(), text.end(), lower.begin(), [](char16_t c) { return asciiLowerCase(c); });
    return lower;
}
}  // namespace

std::span<const ImageTypeRoute> imageTypeRoutes() { return kRoutes; }

PictureRoute routeForImageType(const Text& imageType) {
    const auto sameType = [&](const ImageTypeRoute& r) {
        return std::ranges::equal(r.imageType, imageType, {}, {}, [](char16_t c) { return asciiLowerCase(c); });
    };
    // Lengths must agree too: u"JPEG" finds jpeg, but u"jpe" and the empty text find no entry and
    // get Notice.
    const auto* hit = std::find_if(std::begin(kRoutes), std::end(kRoutes), sameType);
    return hit == std::end(kRoutes) ? Notice : hit->route;
}

Text imageTypeOfMimeType(const Text& mimeType) { return imageTypeOf(asciiLowerCase(mimeType)); }

}  // namespace tavrix
