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

// An image the module decoded, with its size in pixels.
struct DecodedImage {
    GraphicsImage* image = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What the module hands back is plain data: its images, its PNG bytes and
// its RGBA pixels in vectors of bytes, and error numbers. No exception and
// no object with code of the module's crosses into the program, so the two
// need not share one copy of the C++ run time.
struct GraphicsApi {
    // 0 and the image, or a runtime error number: bytes decoded by the named
    // coder ("PNG", "JPEG" ...) and by no other.
    int (*decode)(const std::uint8_t* bytes, std::size_t size, const char* coder, PictureKind kind,
                  DecodedImage* decoded);
    // The same for the file at path (a native path, taken as it is).
    int (*decodeFile)(const char* path, const char* coder, PictureKind kind, DecodedImage* decoded);
    // 0 and the PNG bytes of width * height RGBA quadruples, or a runtime
    // error number.
    int (*encodePng)(std::int32_t width, std::int32_t height, const std::uint8_t* rgba,
                     std::vector<std::uint8_t>* png);
    // 0 and the image's width * height RGBA quadruples, row by row from the
    // top, or a runtime error number. One caller at a time per image.
    int (*exportRgba)(const GraphicsImage* image, std::vector<std::uint8_t>* rgba);
    // Frees an image decode made; from any thread.
    void (*destroyImage)(GraphicsImage* image);
};

// The codecs, loaded once for the process; 481 when the module is missing.
const GraphicsApi& graphicsLibrary();

// The picture of an image the module decoded, which it takes over.
PictureRef heldPicture(const DecodedImage& decoded, PictureKind kind);

}  // namespace tavrix::linux_platform

// The one symbol the module exports.
extern "C" const tavrix::linux_platform::GraphicsApi* tavrix_graphics_api();
