#pragma once
// The attached pictures of a file as its tag stores them: the MIME type and
// the bytes of each APIC frame, for a host that asks for the pictures
// themselves and not only what the control made of them.
#include <cstdint>
#include <string>
#include <vector>

#include "base/checked.h"
#include "base/text.h"

namespace tavrix {

class FileAccess;

struct StoredPicture {
    Integer pictureType = 0;  // the slot the control loads it into
    std::string mimeType;     // UTF-8, as the code page reads the frame's bytes
    std::vector<std::uint8_t> data;
};

// The APIC frames of the file's ID3v2.3 tag, in the order of the tag; none
// for a file whose tag Read does not go into. Raises what Read would raise
// for the same bytes.
std::vector<StoredPicture> storedPictures(FileAccess& files, const Text& filename);

}  // namespace tavrix
