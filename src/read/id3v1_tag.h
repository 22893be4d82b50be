#pragma once
#include <cstdint>

namespace tavrix {

struct ReadContext;

// The 128-byte tag at the end of a file, offsets within the tag.
namespace id3v1 {
inline constexpr int kSize = 128;
inline constexpr int kSong = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97;
inline constexpr int kTextWidth = 30, kYearWidth = 4, kShortCommentWidth = 28;
inline constexpr int kTrackMarker = 125, kTrack = 126, kGenre = 127;
inline constexpr int kNoGenre = 255;  // the genre byte of a tag without a genre
}  // namespace id3v1

// Fills the ID3v1 properties from the last 128 bytes, counts the tag in
// HaveTag, then trims the text fields when Trim is set.
void readId3v1Tag(ReadContext& ctx);

}  // namespace tavrix
