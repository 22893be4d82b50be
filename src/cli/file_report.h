#pragma once
// What the read command reports of one file, read through the control's
// members as a host reads them.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "control/tavrix.h"

namespace tavrix::cli {

using Json = nlohmann::ordered_json;

struct FileReport {
    Json properties = Json::object();  // every key of the JSON object, in order
    std::optional<RuntimeError> error;
};

struct ReadOutcome {
    std::vector<Integer> events;
    std::vector<Text> messages;
    std::optional<RuntimeError> error;
    // Why Read stopped after the ID3v2 tag header, when it did.
    std::optional<std::string> stopped;
};

FileReport makeReport(Tavrix& control, const ReadOutcome& outcome);

// The frame lists, each read through its count and field methods.
void addFrameLists(Json& out, Tavrix& control);
// The picture slots, read through PictureID as a host reads them (PictureID
// is put back afterwards), and the message boxes shown during Read.
void addPictures(Json& out, Tavrix& control, const ReadOutcome& outcome);

// The listing a person reads: aligned names and values.
void printListing(std::ostream& out, const Json& report);

}  // namespace tavrix::cli
