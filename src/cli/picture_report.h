#pragma once
#include <functional>
#include <string>

#include "control/tavrix.h"

namespace tavrix::cli {

// Calls visit for each slot 0 to 20 that holds a picture or a description,
// read through PictureID, Picture and PictureDescription as a host reads them.
// PictureID is put back afterwards.
void forEachFilledSlot(Tavrix& control,
                       const std::function<void(Integer slot, const PictureRef& picture,
                                                const Text& description)>& visit);

// Writes each slot that holds a picture as dir/slot-NN.png, creating dir when
// it is missing; raises the platform's error for a file it cannot write.
void writeSlotPictures(Tavrix& control, const std::string& dir);

}  // namespace tavrix::cli
