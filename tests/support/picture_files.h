#pragma once
// Directories and small pictures for the picture tests. The pictures are
// written by GraphicsMagick's gm, or built here byte by byte for the formats
// gm does not write (icons, cursors, metafiles).
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/tag_builder.h"
#include "support/test_files.h"

namespace tavrix::test {

// A fresh directory that the platform takes for its temporary directory while
// the object lives (TMPDIR; TMP on Windows).
class TmpdirScope {
public:
    TmpdirScope();
    ~TmpdirScope();
    TmpdirScope(const TmpdirScope&) = delete;
    TmpdirScope& operator=(const TmpdirScope&) = delete;

    const std::string& path() const { return dir_.path(); }
    std::vector<std::string> entries() const { return dir_.entries(); }

private:
    ScratchDir dir_;
    std::string saved_;
    bool hadSaved_ = false;
};

// A picture of one colour written by `gm convert` in the given format
// ("png", "jpeg", "tga" ...).
Bytes gmPicture(const std::string& format, int width, int height, const std::string& colour = "red");

// Runs a command line; true when it exits with status 0.
bool runCommand(const std::string& commandLine);

// An icon (resourceType 1) or cursor (2) with one 32-bit image of one colour.
Bytes iconFile(std::uint16_t resourceType, int width, int height);

// A placeable Windows metafile of 200 x 100 units at 1440 units per inch,
// filled with a red rectangle.
Bytes metafile();

// The UTF-16 little-endian bytes of an ASCII or BMP text, with a byte order mark.
Bytes utf16le(std::u16string_view text, bool byteOrderMark = true);
Bytes utf16be(std::u16string_view text, bool byteOrderMark = true);

}  // namespace tavrix::test
