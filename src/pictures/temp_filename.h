#pragma once
#include "base/text.h"

namespace tavrix {

class TempFiles;

// A new, empty, uniquely named file in the temporary directory, for one
// picture on its way to a slot. Its name begins with the ASCII letters and
// digits among the first three characters of prefix: the prefix is the image
// type from the file's MIME type and must not steer where the file goes.
Text MakeTempFilename(TempFiles& tempFiles, const Text& prefix);

}  // namespace tavrix
