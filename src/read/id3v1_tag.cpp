#include "read/id3v1_tag.h"

#include <algorithm>
#include <string>

#include "genres/genre_table.h"
#include "read/error_place.h"
#include "read/read_context.h"

namespace tavrix {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr const char* kPhase = "ID3v1 phase";

Bytes stripByte(Bytes bytes, std::uint8_t value) {
    while (!bytes.empty() && bytes.front() == value) bytes = bytes.subspan(1);
    while (!bytes.empty() && bytes.back() == value) bytes = bytes.first(bytes.size() - 1);
    return bytes;
}

// One text field into its property: the bytes before its first zero byte,
// then, when trimming, without their leading and trailing spaces. Writers
// end a field with a zero byte and leave whatever the buffer held behind it,
// so nothing after that byte is text. The property's own storage is reused
// instead of a new string for every field.
void readField(Text& property, Bytes tag, int offset, int width, bool trimSpaces) {
    Bytes bytes = tag.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
    bytes = bytes.first(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin()));
    if (trimSpaces) bytes = stripByte(bytes, ' ');
    assignText(property, bytes);
}

}  // namespace

void readId3v1Tag(ReadContext& ctx) {
    TavrixState& s = ctx.state;
    for (Text* f : {&s.Song, &s.Artist, &s.Album, &s.Comment, &s.Genre, &s.Year}) f->clear();
    s.Track = 0;

    ctx.file.setPlace(kPhase);
    const std::int64_t length = ctx.file.length();
    if (length < id3v1::kSize)
        raise(err::BadRecordNumber, bytePlace(kPhase, 0) + ": expected a file of at least " + std::to_string(id3v1::kSize) +
                                        " bytes, found " + std::to_string(length));
    const auto tag = ctx.file.bytesAt(length - id3v1::kSize + 1, id3v1::kSize, "the ID3v1 tag");

    // Trimming leaves Genre alone, and has nothing to do without a tag: the
    // text properties are empty then.
    const bool trim = s.Trim == VTrue;
    if (tag[0] == 'T' && tag[1] == 'A' && tag[2] == 'G') {
        s.HaveTag += 1;
        readField(s.Song, tag, id3v1::kSong, id3v1::kTextWidth, trim);
        readField(s.Artist, tag, id3v1::kArtist, id3v1::kTextWidth, trim);
        readField(s.Album, tag, id3v1::kAlbum, id3v1::kTextWidth, trim);
        readField(s.Year, tag, id3v1::kYear, id3v1::kYearWidth, trim);
        if (tag[id3v1::kTrackMarker] != 0) {
            readField(s.Comment, tag, id3v1::kComment, id3v1::kTextWidth, trim);
        } else {
            readField(s.Comment, tag, id3v1::kComment, id3v1::kShortCommentWidth, trim);
            s.Track = tag[id3v1::kTrack];
        }
        const std::uint8_t genre = tag[id3v1::kGenre];
        s.Genre = s.GenreNames.at(genre);
        if (genre >= kNamedGenreCount && genre != id3v1::kNoGenre) s.unnamedGenreByte = genre;
    }
}

}  // namespace tavrix
