#pragma once
// Loading one picture file into a picture slot.
#include "base/checked.h"
#include "base/text.h"

namespace tavrix {

struct TavrixState;
struct Platform;
class TemporaryFile;

// Chooses the loader by imageType (or shows the path in a message box when
// neither loader takes the type) and removes the file, on every path.
void LoadSlotPicture(TavrixState& state, Platform& platform, TemporaryFile& file,
                     Integer pictureType, const Text& description, const Text& imageType);

// The platform picture loader. Sets the description first, so a picture it
// cannot read leaves the slot with its old picture and the new description.
// Errors reach the caller.
void LoadStandardPicture(TavrixState& state, Platform& platform, const Text& path,
                         Integer pictureType, const Text& description);

// The outside picture decoder, created anew for this picture. Any failure of
// the decoder is caught and leaves only the description set; a missing slot
// is not caught.
void LoadDecoderPicture(TavrixState& state, Platform& platform, const Text& path,
                        Integer pictureType, const Text& description);

}  // namespace tavrix
