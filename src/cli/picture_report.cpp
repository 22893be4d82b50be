#include "cli/file_report.h"

namespace tavrix::cli {

void addPictures(Json&, const Tavrix&, const ReadOutcome&) {}

}  // namespace tavrix::cli
