/*
 * Turns a genre name into its number by exact comparison, lowest number first.
 */
#include "genres/genre_index.h"

namespace tavrix {

Integer GenreIndex(const GenreTable& genres, const Text& genre) {
    for (Integer i = 0; i < kNamedGenreCount; ++i)
        if (genres.at(i) == genre) return i;
    return 255;
}

}  // namespace tavrix
