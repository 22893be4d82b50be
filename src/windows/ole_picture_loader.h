#pragma once
#include "platform/file_access.h"
#include "platform/pictures.h"

namespace tavrix::windows_platform {

// The system's picture loader: the file's bytes read whole and handed to
// OleLoadPicture, so that the picture is complete without its file. Reads
// what the system reads (bitmaps, GIF, JPEG, icons, cursors, placeable and
// enhanced metafiles), and only once their headers hold against the bytes
// and the decoding limits (pictures/picture_header.h): the system's loader
// believes the sizes a header declares. Anything else raises 481. Needs COM
// on the calling thread.
class OlePictureLoader final : public PictureLoader {
public:
    explicit OlePictureLoader(FileAccess& files) : files_(files) {}
    PictureRef loadPicture(const Text& path) override;

private:
    FileAccess& files_;
};

}  // namespace tavrix::windows_platform
