#pragma once
#include "drawing/raster.h"

namespace tavrix {

// The maker's logo mark: a blue diamond with a white K, centred on cx, cy,
// reaching radius pixels from its centre. The letter doubles in size from a
// radius of 14 on.
void drawMakerMark(Raster& raster, int cx, int cy, int radius);

}  // namespace tavrix
