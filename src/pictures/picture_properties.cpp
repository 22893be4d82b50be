#include "control/tavrix.h"

namespace tavrix {

PictureRef Tavrix::get_Picture() const {
    return pictureSlot(s_, s_.PictureID).picture;
}

Text Tavrix::get_PictureDescription() const {
    return pictureSlot(s_, s_.PictureID).description;
}

// Accepted and kept nowhere: the slots are filled only by Read.
void Tavrix::putref_Picture(const PictureRef&) {}

}  // namespace tavrix
