#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/host_platform.h"
#include "control/tavrix.h"

namespace tavrix::cli {

// Calls visit for each slot 0 to 20 that holds a picture or a description,
// read through PictureID, Picture and PictureDescription as a host reads them.
// PictureID is put back afterwards.
void forEachFilledSlot(Tavrix& control,
                       const std::function<void(Integer slot, const PictureRef& picture,
                                                const Text& description)>& visit);

// The start of the picture file names of each file of one read command: ""
// for a single file, "STEM-" for several, "N-STEM-" (N its place from 1) for
// every file when two of them share a stem, so that no two names meet.
std::vector<std::string> picturePrefixesOf(const std::vector<std::string>& files);

// A path of the command line, whose text is UTF-8 (or, on Linux, the bytes of
// the name).
std::filesystem::path pathOfArgument(const std::string& argument);

// Writes each slot that holds a picture as dir/<prefix>slot-NN.png, creating
// dir when it is missing; raises the platform's error for a file it cannot
// write.
void writeSlotPictures(HostPlatform& host, Tavrix& control, const std::string& dir, const std::string& prefix);

}  // namespace tavrix::cli
