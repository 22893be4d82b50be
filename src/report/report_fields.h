#pragma once
// The keys of a report in the order of the command's JSON line, each with the
// member of FileReport that holds its value. The writers of the report (the
// command's JSON and listing, the Python module's dicts and stubs) walk these
// tables; report_reader.cpp holds them to the member table's report places
// and frame lists when it compiles.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/file_report.h"

namespace tavrix {

// A property of the control, with exactly one of the three set.
struct ReportProperty {
    std::string_view key;
    std::string FileReport::*text = nullptr;
    std::int32_t FileReport::*number = nullptr;
    bool FileReport::*boolean = nullptr;
};

namespace report_fields {
constexpr ReportProperty text(std::string_view key, std::string FileReport::*m) { return {.key = key, .text = m}; }
constexpr ReportProperty number(std::string_view key, std::int32_t FileReport::*m) { return {.key = key, .number = m}; }
constexpr ReportProperty boolean(std::string_view key, bool FileReport::*m) { return {.key = key, .boolean = m}; }
using R = FileReport;
}  // namespace report_fields

// The properties, first in the report. Filename's own bytes follow it, as
// "FilenameBytes", when the name is no UTF-8.
inline constexpr auto kReportProperties = [] {
    using namespace report_fields;
    return std::to_array<ReportProperty>({
        text("Filename", &R::filename),
        number("HaveTag", &R::haveTag),
        text("Song", &R::song),
        text("Artist", &R::artist),
        text("Album", &R::album),
        text("Year", &R::year),
        text("Comment", &R::comment),
        text("Genre", &R::genre),
        number("Track", &R::track),
        number("MPEGVersion", &R::mpegVersion),
        number("Layer", &R::layer),
        number("Bitrate", &R::bitrate),
        number("Frequency", &R::frequency),
        number("Mode", &R::mode),
        boolean("Copyright", &R::copyright),
        boolean("Original", &R::original),
        boolean("PrivateBit", &R::privateBit),
        number("Emphasis", &R::emphasis),
        number("Length", &R::length),
        boolean("Trim", &R::trim),
    });
}();

inline constexpr std::string_view kFilenameBytesKey = "FilenameBytes";

// The frame lists, after the properties; each entry {"Label", "Value"}.
struct ReportList {
    std::string_view key;
    std::vector<ReportFrame> FileReport::*entries;
};

inline constexpr auto kReportLists = std::to_array<ReportList>({
    {"TextFrames", &FileReport::textFrames},
    {"UDTextFrames", &FileReport::udTextFrames},
    {"UFIDFrames", &FileReport::ufidFrames},
    {"LinkFrames", &FileReport::linkFrames},
    {"UDLinkFrames", &FileReport::udLinkFrames},
    {"InvolvedPeopleList", &FileReport::involvedPeopleList},
});

// The keys after the lists, in their order; Stopped and Error only when the
// Read stopped or failed.
inline constexpr std::string_view kMcdiKey = "MCDI";
inline constexpr std::string_view kPicturesKey = "Pictures";
inline constexpr std::string_view kMessagesKey = "Messages";
inline constexpr std::string_view kEventsKey = "Events";
inline constexpr std::string_view kStoppedKey = "Stopped";
inline constexpr std::string_view kErrorKey = "Error";

// The keys of an entry of Pictures; MimeType and Data only with the picture
// data asked for.
inline constexpr std::array<std::string_view, 7> kPictureKeys = {"PictureID", "Description", "Type", "Width",
                                                                 "Height",    "MimeType",    "Data"};
// The keys of Error.
inline constexpr std::array<std::string_view, 3> kErrorKeys = {"Number", "Description", "Detail"};

}  // namespace tavrix
