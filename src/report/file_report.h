#pragma once
// One file's report: what Read found in it, as one value. The command's JSON
// line and listing, the Python module's dicts and C++ programs
// (<tavrix/report.h>) are all made from this, so that they cannot drift
// apart. Texts are UTF-8, lists are 0-based, and a failed Read is a value
// beside the properties it left, not an exception.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrix {

// How the pictures of the tag are read.
enum class PictureReading {
    // Each one decoded by the platform's loaders, as the control does.
    Decode,
    // Its type and size from the checks of its header alone, without
    // decoding; a picture whose header the checks refuse is error 481 as
    // when it is decoded. No pixels: such a picture cannot be drawn or
    // written as an image.
    Header,
    // Not at all: a slot keeps the description of its picture, with type
    // and size 0.
    None,
};

struct ReadChoices {
    bool trim = true;  // the control's Trim
    PictureReading pictures = PictureReading::Decode;
    // Each picture's data as the tag stores it, with its MIME type.
    bool pictureData = false;
};

// An entry of a frame list: frame ID, description, owner or involvement,
// and its text, value, identifier, URL or person.
struct ReportFrame {
    std::string label;
    std::string value;
};

// A picture slot that holds a picture or a description.
struct ReportPicture {
    std::int32_t pictureId = 0;  // the slot, 0 to 20: the picture type
    std::string description;
    std::int32_t type = 0;  // 0 none, 1 bitmap, 2 metafile, 3 icon, 4 enhanced metafile
    std::int32_t width = 0;   // pixels
    std::int32_t height = 0;  // pixels
    // With ReadChoices::pictureData: the MIME type and bytes of the APIC
    // frame whose picture the slot holds, as the file stores them.
    std::optional<std::string> mimeType;
    std::optional<std::vector<std::uint8_t>> data;
};

// The runtime error that ended a Read.
struct ReportError {
    std::int32_t number = 0;
    std::string description;  // the platform's standard text for the number
    std::string detail;       // where in the file it arose; "" when the error tells no more
};

struct FileReport {
    // The file's name as text; bytes of a name that are not UTF-8 show as
    // U+FFFD here, and the name's own bytes are in filenameBytes.
    std::string filename;
    std::optional<std::string> filenameBytes;
    std::int32_t haveTag = 0;  // propHaveTag: 0 none, 1 ID3v1, 2 ID3v2, 3 both
    std::string song;
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;
    std::string genre;
    std::int32_t track = 0;
    // The first MPEG audio frame header behind the tag.
    std::int32_t mpegVersion = 0;
    std::int32_t layer = 0;
    std::int32_t bitrate = 0;    // kbit/s
    std::int32_t frequency = 0;  // Hz
    std::int32_t mode = 0;       // propMode
    bool copyright = false;
    bool original = false;
    bool privateBit = false;
    std::int32_t emphasis = 0;  // propEmphasis
    std::int32_t length = 0;    // seconds
    bool trim = true;
    // The frames of the ID3v2.3 tag, in the order they were read.
    std::vector<ReportFrame> textFrames;
    std::vector<ReportFrame> udTextFrames;
    std::vector<ReportFrame> ufidFrames;
    std::vector<ReportFrame> linkFrames;
    std::vector<ReportFrame> udLinkFrames;
    std::vector<ReportFrame> involvedPeopleList;
    std::string mcdi;  // the MCDI frame's bytes, one character each
    std::vector<ReportPicture> pictures;
    // The texts of the notices the control showed while it read.
    std::vector<std::string> messages;
    // The ErrNum of each Error event: 100, 101.
    std::vector<std::int32_t> events;
    // Why Read stopped after the ID3v2 tag header, when it did.
    std::optional<std::string> stopped;
    std::optional<ReportError> error;
};

}  // namespace tavrix
