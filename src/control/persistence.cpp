#include "control/tavrix.h"

namespace tavrix {

void Tavrix::ReadProperties(PropertyBag&) {}
void Tavrix::WriteProperties(PropertyBag&) {}
void Tavrix::Resize() {}

}  // namespace tavrix
