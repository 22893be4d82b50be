#include "control/tavrix.h"

namespace tavrix {

void Tavrix::ShowAbout() {}

}  // namespace tavrix
