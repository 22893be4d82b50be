#include "pictures/apic_extraction.h"

namespace tavrix {

void extractAttachedPicture(ReadContext&, std::int32_t, std::int64_t) {}

}  // namespace tavrix
