#pragma once
// What the save command tells its user of the values the ID3v1.1 tag cannot
// hold as given: the control writes them its own way, and the host says how.
#include <array>
#include <string>
#include <vector>

#include "cli/cli_host.h"

namespace tavrix::cli {

using TextGet = Text (Tavrix::*)() const;
using TextPut = void (Tavrix::*)(const Text&);

// The text fields of the tag, in its order, with their widths.
struct TagTextField {
    std::string_view name;
    std::optional<std::string> SaveOptions::*given;
    TextGet get;
    TextPut put;
    int width;  // the comment's is 2 less with a track number
};

extern const std::array<TagTextField, 5> kTagTextFields;

// --genre as the control takes it: a name stays as given, a number of the
// genre table ("17" or "(17)") becomes its name, and 255 (no genre) the empty
// text.
Text genreOfArgument(const std::string& given);

// One line for each value of the control that Save cannot keep as it stands:
// a track given outside 1 to 255, a genre given that is not in the genre
// table, text beyond its field's width, characters outside the code page.
// Run after the puts and before Save.
std::vector<std::string> saveWarnings(const Tavrix& control, const SaveOptions& given);

}  // namespace tavrix::cli
