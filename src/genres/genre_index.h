#pragma once
#include "base/checked.h"
#include "genres/genre_table.h"

namespace tavrix {

// The number of the first of the 126 genre names equal to genre, else 255.
Integer GenreIndex(const GenreTable& genres, const Text& genre);

}  // namespace tavrix
