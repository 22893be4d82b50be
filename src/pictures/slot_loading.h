#pragma once
// Loading one picture file into a picture slot.
#include <cstdint>
#include <string_view>

#include "base/checked.h"
#include "base/text.h"

namespace tavrix {

struct TavrixState;
struct Platform;
class TemporaryFile;

// The APIC frame a picture comes from, as notices and errors name it: by the
// frame and its MIME type, never by the temporary file, which is gone by the
// time anyone reads them, so that two reads of one file tell the same.
struct PictureFrame {
    std::int64_t headerOffset;    // of the frame's 10-byte header, from byte 0
    std::u16string_view mimeType;  // as the frame holds it
};

// "APIC frame at byte 1234: image type "image/webp" is not one this control
// loads": what the host is told of a picture that neither loader takes.
Text unloadedPictureNotice(const PictureFrame& frame);

// Chooses the loader by imageType (or gives the host the notice when neither
// loader takes the type) and removes the file, on every path.
void LoadSlotPicture(TavrixState& state, Platform& platform, TemporaryFile& file, Integer pictureType,
                     const Text& description, const Text& imageType, const PictureFrame& frame);

// The platform picture loader. Sets the description first, so a picture it
// cannot read leaves the slot with its old picture and the new description.
// Errors reach the caller.
void LoadStandardPicture(TavrixState& state, Platform& platform, const Text& path, Integer pictureType,
                         const Text& description, const PictureFrame& frame);

// The outside picture decoder, created anew for this picture. Any failure of
// the decoder is caught and leaves only the description set; a missing slot
// is not caught.
void LoadDecoderPicture(TavrixState& state, Platform& platform, const Text& path,
                        Integer pictureType, const Text& description);

}  // namespace tavrix
