#pragma once
// What the read command reports of one file, read through the control's
// members as a host reads them.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_host.h"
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
    // Why Read passed over the frames of the ID3v2 tag, when it did.
    std::optional<std::string> stopped;
};

FileReport makeReport(Tavrix& control, const ReadOutcome& outcome);

// One file read as the read command reads it: a control on a run-time
// container, with the creation-time defaults and Trim as given, the Error
// events and the message boxes of its Read recorded. Every host of the report
// (the command, the Python module) reads through this, so that their reports
// of a file are the same.
class FileRead {
public:
    // With a control of its own. messagesShown is the platform's record of
    // the message boxes it has shown; the ones it gains during the Read are
    // the outcome's.
    FileRead(Platform& platform, const Text& filename, bool trim, const std::vector<Text>& messagesShown);
    // With a control that the caller keeps from file to file, to spare a
    // batch the making of one for each file: the creation-time defaults and
    // the Clear that begins every Read leave it as a new control would be.
    FileRead(Tavrix& control, const Text& filename, bool trim, const std::vector<Text>& messagesShown);
    ~FileRead();
    FileRead(const FileRead&) = delete;
    FileRead& operator=(const FileRead&) = delete;

    Tavrix& control() { return control_; }
    const ReadOutcome& outcome() const { return outcome_; }
    FileReport report() { return makeReport(control_, outcome_); }

private:
    void read(const Text& filename, bool trim, const std::vector<Text>& messagesShown);

    // The container and the sink outlive the control's use of them.
    RunTimeContainer container_;
    EventRecorder events_;
    std::optional<Tavrix> own_;
    Tavrix& control_;
    ReadOutcome outcome_;
};

// The report as one line of read --json, without its line end.
std::string jsonLine(const Json& properties);

// The frame lists, each read through its count and field methods.
void addFrameLists(Json& out, Tavrix& control);
// The picture slots, read through PictureID as a host reads them (PictureID
// is put back afterwards), and the message boxes shown during Read.
void addPictures(Json& out, Tavrix& control, const ReadOutcome& outcome);

// The listing a person reads: aligned names and values.
void printListing(std::ostream& out, const Json& report);

}  // namespace tavrix::cli
