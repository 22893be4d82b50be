#pragma once
// The picture codecs, kept in a module of their own that is loaded on the
// first picture: the image library and its dependencies then cost a host
// nothing until a file carries a picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/picture.h"

namespace tavrix::linux_platform {

struct GraphicsApi {
    // 0 and the picture, or a runtime error number: bytes decoded by the named
    // coder ("PNG", "JPEG" ...) and by no other.
    int (*decode)(const std::uint8_t* bytes, std::size_t size, const char* coder, PictureKind kind,
                  PictureRef* picture);
    // 0 and the PNG bytes of the picture, or a runtime error number.
    int (*encodePng)(const Picture* picture, std::vector<std::uint8_t>* png);
};

// The codecs, loaded once for the process; 481 when the module is missing.
const GraphicsApi& graphicsLibrary();

}  // namespace tavrix::linux_platform

// The one symbol the module exports.
extern "C" const tavrix::linux_platform::GraphicsApi* tavrix_graphics_api();
