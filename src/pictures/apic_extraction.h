#pragma once
// An attached picture from its APIC frame, through a temporary file, into the
// picture slot of its type.
#include "base/text.h"
#include "pictures/picture_header.h"
#include "read/read_context.h"

namespace tavrix {

struct Platform;
struct TavrixState;

// The temporary picture files of a platform whose loaders judge a picture by
// the checks of its header alone (or do not look at it): a picture goes to
// them by reference to its frame, which they read only as far as they look,
// instead of written out whole. A platform's tempFiles may be one.
class HeaderPictureFiles {
public:
    // The file at path, which createUnique made, stands for picture until it
    // is removed; picture stays valid until then.
    virtual void hold(const Text& path, PictureBytes& picture) = 0;

protected:
    ~HeaderPictureFiles() = default;
};

// Read's picture step on platform: each picture written whole to a
// temporary file for the platform's loaders, or held by reference where the
// platform's temporary files are HeaderPictureFiles.
PictureStep attachedPictureStep(TavrixState& state, Platform& platform);

}  // namespace tavrix
