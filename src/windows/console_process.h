#pragma once
// The console program's side of the system: its arguments as the system
// holds them, its folder, and standard output as UTF-8 bytes.
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace tavrix::windows_platform {

// The program's arguments, split from its UTF-16 command line as the system
// splits it, each as UTF-8. A lone surrogate, which a file name may hold,
// becomes its own three bytes, so that textOfArgument gives back the name
// unchanged.
std::vector<std::string> commandLineArguments();
std::string argumentOfText(std::u16string_view text);
Text textOfArgument(std::string_view argument);

// The path of a file beside the program, as an argument.
std::string fileBesideProgram(std::u16string_view name);

// Standard output and error in binary mode, "\n" as the line end, and a
// console that shows the bytes as UTF-8.
void useUtf8Output();

}  // namespace tavrix::windows_platform
