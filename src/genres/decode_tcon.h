#pragma once
#include "base/text.h"
#include "genres/genre_table.h"

namespace tavrix {

// Replaces the genre references of TCON text: (n) by genre n, (RX) by Remix
// and (CR) by Cover; "((" stands for "(" itself, wherever it stands; other
// text is copied. Consumes text: on return the caller's variable holds what
// followed the reference that failed (nothing after success).
Text decodeTcon(const GenreTable& genres, Text& text);

// A reference's number: decimal digits with optional surrounding blanks and a
// leading sign. 13 for anything else, 6 beyond 32 bits.
std::int32_t referenceNumber(const Text& reference);

}  // namespace tavrix
