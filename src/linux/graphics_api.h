#pragma once
// The picture codecs, kept in a module of their own that is loaded on the
// first picture: the image library and its dependencies then cost a host
// nothing until a file carries a picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/picture.h"

namespace tavrix::linux_platform {

// An image as the module's image library holds it; only the module looks inside.
struct GraphicsImage;

struct GraphicsApi {
    // 0 and the picture, or a runtime error number: bytes decoded by the named
    // coder ("PNG", "JPEG" ...) and by no other.
    int (*decode)(const std::uint8_t* bytes, std::size_t size, const char* coder, PictureKind kind,
                  PictureRef* picture);
    // The same for the file at path (a native path, taken as it is).
    int (*decodeFile)(const char* path, const char* coder, PictureKind kind, PictureRef* picture);
    // 0 and the PNG bytes of width * height RGBA quadruples, or a runtime
    // error number.
    int (*encodePng)(std::int32_t width, std::int32_t height, const std::uint8_t* rgba,
                     std::vector<std::uint8_t>* png);
    // 0 and the image's widthPixels * heightPixels RGBA quadruples, row by row
    // from the top, or a runtime error number. One caller at a time per image.
    int (*exportRgba)(const GraphicsImage* image, std::vector<std::uint8_t>* rgba);
    // Frees an image decode made; from any thread.
    void (*destroyImage)(GraphicsImage* image);
};

// The codecs, loaded once for the process; 481 when the module is missing.
const GraphicsApi& graphicsLibrary();

}  // namespace tavrix::linux_platform

// The one symbol the module exports.
extern "C" const tavrix::linux_platform::GraphicsApi* tavrix_graphics_api();
