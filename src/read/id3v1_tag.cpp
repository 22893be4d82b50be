#include "read/id3v1_tag.h"

#include "convert/fixed_fields.h"
#include "read/read_context.h"

namespace tavrix {

namespace {
Text field(std::span<const std::uint8_t> tag, int offset, int width) {
    Text text = bytesToText(tag.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(width)));
    StripChar(text, Integer{0});
    return text;
}
}  // namespace

void readId3v1Tag(ReadContext& ctx) {
    TavrixState& s = ctx.state;
    for (Text* f : {&s.Song, &s.Artist, &s.Album, &s.Comment, &s.Genre, &s.Year}) f->clear();
    s.Track = 0;

    const std::int64_t length = ctx.file.length();
    if (length < id3v1::kSize) raise(err::BadRecordNumber);
    const auto tag = ctx.file.bytesAt(length - id3v1::kSize + 1, id3v1::kSize);

    if (tag[0] == 'T' && tag[1] == 'A' && tag[2] == 'G') {
        s.HaveTag += 1;
        s.Song = field(tag, id3v1::kSong, id3v1::kTextWidth);
        s.Artist = field(tag, id3v1::kArtist, id3v1::kTextWidth);
        s.Album = field(tag, id3v1::kAlbum, id3v1::kTextWidth);
        s.Year = field(tag, id3v1::kYear, id3v1::kYearWidth);
        if (tag[id3v1::kTrackMarker] != 0) {
            s.Comment = field(tag, id3v1::kComment, id3v1::kTextWidth);
        } else {
            s.Comment = field(tag, id3v1::kComment, id3v1::kShortCommentWidth);
            s.Track = tag[id3v1::kTrack];
        }
        s.Genre = s.GenreNames.at(tag[id3v1::kGenre]);
    }

    if (s.Trim == VTrue)
        for (Text* f : {&s.Song, &s.Artist, &s.Album, &s.Comment, &s.Year}) StripChar(*f, Integer{32});
}

}  // namespace tavrix
