#pragma once
// The command-line host: a run-time container for one control at a time.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/host_platform.h"
#include "control/design_look.h"
#include "control/tavrix.h"
#include "report/file_report.h"
#include "report/run_time_host.h"

namespace tavrix::cli {

// Exit statuses of every command.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;
// Some of what the command printed did not reach standard output.
inline constexpr int kWriteError = 3;

// Prints a runtime error as the host reports it: "Error N: text", and the
// detail of where it arose in parentheses when it has one.
void printRuntimeError(std::ostream& out, const RuntimeError& e);
// The same for an error on one file: "FILE: Error N: text (detail)".
void printFileError(std::ostream& out, const std::string& file, const RuntimeError& e);

struct ReadOptions {
    bool json = false;
    bool summary = false;
    bool trim = true;
    PictureReading pictures = PictureReading::Decode;  // --read-pictures
    bool pictureData = false;                           // --picture-data
    std::optional<std::string> picturesDir;
    std::vector<std::string> files;  // the demo file when none is given
};

struct SaveOptions {
    std::string file;
    bool readFirst = true;
    std::optional<std::string> song, artist, album, year, comment, genre;
    std::optional<Integer> track;
};

int readCommand(HostPlatform& host, const ReadOptions& options);
int saveCommand(HostPlatform& host, const SaveOptions& options);
int tconCommand(HostPlatform& host, const std::string& text);
int typelibCommand();
// Shows the About box, or draws it to pngFile when one is given.
int aboutCommand(HostPlatform& host, const std::optional<std::string>& pngFile);
int dispatchCommand(HostPlatform& host, bool design);

// Drives one control through the dispatch adapter from request lines, one
// JSON line out per request, as `tavrix dispatch` does.
void runDispatchSession(HostPlatform& host, std::istream& in, std::ostream& out, bool runTime);

// Writes the picture as a PNG file at path, replacing any file there.
void writePng(HostPlatform& host, const Picture& picture, const Text& path);

// Parses the command line (UTF-8 arguments, or the system's own bytes) and
// runs its command on the platform that makeHost makes; returns the exit
// status.
int runCommandLine(int argc, const char* const* argv, HostPlatformMaker makeHost);

}  // namespace tavrix::cli
