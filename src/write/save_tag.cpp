#include "write/save_tag.h"

#include <algorithm>
#include <string>

#include "base/fixed_fields.h"
#include "genres/genre_index.h"
#include "platform/file_access.h"
#include "read/error_place.h"
#include "read/id3v1_tag.h"
#include "state/tavrix_state.h"

namespace tavrix {

namespace {
constexpr const char* kPhase = "Save";

// Packs a copy of the property, so that the host's value stays as it was.
void putField(Id3v1Record& record, int offset, Text value, Integer width) {
    PadToLength(value, width, Integer{0});
    const std::string bytes = textToBytes(value);
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
}

// The number of Genre in the table; else the byte without a name that Read
// found, so that a Save after Read keeps a genre this table does not know
// (while Genre is still the empty text Read left: a put forgets the byte, and
// a saved form may restore another text); else 255, no genre.
std::uint8_t genreByte(const TavrixState& s) {
    const Integer index = GenreIndex(s.GenreNames, s.Genre);
    if (index == id3v1::kNoGenre && s.unnamedGenreByte && s.Genre.empty()) return *s.unnamedGenreByte;
    return static_cast<std::uint8_t>(index);
}
}  // namespace

Id3v1Record buildId3v1Record(TavrixState& s) {
    if (s.Track > 255) s.Track = 0;
    if (s.Track < 0) s.Track = 0;
    const bool withTrack = s.Track != 0;

    Id3v1Record record{};
    record[0] = 'T';
    record[1] = 'A';
    record[2] = 'G';
    putField(record, id3v1::kSong, s.Song, id3v1::kTextWidth);
    putField(record, id3v1::kArtist, s.Artist, id3v1::kTextWidth);
    putField(record, id3v1::kAlbum, s.Album, id3v1::kTextWidth);
    putField(record, id3v1::kYear, s.Year, id3v1::kYearWidth);
    putField(record, id3v1::kComment, s.Comment,
             withTrack ? id3v1::kShortCommentWidth : id3v1::kTextWidth);
    if (withTrack) {
        record[id3v1::kTrackMarker] = 0;
        record[id3v1::kTrack] = static_cast<std::uint8_t>(s.Track);
    }
    record[id3v1::kGenre] = genreByte(s);
    return record;
}

void saveTag(TavrixState& s, FileAccess& files) {
    // The record is built before the file is opened, so Track is settled even when opening fails.
    const Id3v1Record record = buildId3v1Record(s);
    const auto name = [&] { return quotedName(toUtf8(s.Filename)); };
    const auto file = inContext([&] { return files.openForUpdate(s.Filename); }, [&] {
        std::string context(kPhase);
        return context.append(": opening ").append(name()).append(" for reading and writing");
    });
    const std::int64_t length = file->length();
    // Without this check the tag offset would go below zero. A file of exactly 128 bytes passes
    // and is probed at offset 0; one of 1000 bytes is probed at 872.
    if (length < id3v1::kSize)
        raise(err::BadRecordNumber, bytePlace(kPhase, 0) + ": expected a file of at least " +
                                        std::to_string(id3v1::kSize) + " bytes, found " + std::to_string(length));

    std::array<std::uint8_t, 3> marker{};
    const std::int64_t tagOffset = length - id3v1::kSize;
    const std::size_t markerBytes = inContext([&] { return file->readAt(tagOffset, marker); }, [&] {
        return bytePlace(kPhase, tagOffset) + ": reading the tag identifier of " + name();
    });
    // The length was checked above, so a short read means the file ended sooner than it had
    // reported.
    if (markerBytes != marker.size())
        raise(err::InputPastEndOfFile, bytePlace(kPhase, tagOffset) + ": expected 3 bytes of the tag identifier, found " +
                                           std::to_string(markerBytes) + " before the end of the file");
    const auto writingTag = [&](std::int64_t offset) {
        return bytePlace(kPhase, offset) + ": writing the " + std::to_string(id3v1::kSize) + "-byte tag to " + name();
    };
    // The record covers exactly the last 128 bytes, so the file keeps its length.
    if (marker[0] == 'T' && marker[1] == 'A' && marker[2] == 'G') {
        inContext([&] { file->writeAt(tagOffset, record); }, [&] { return writingTag(tagOffset); });
        return;
    }
    try {
        // A 1000-byte file grows to 1128, and the next save finds the tag at 1000 and overwrites
        // it.
        inContext([&] { file->writeAt(length, record); }, [&] { return writingTag(length); });
    } catch (...) {
        // A partial append is undone: the file keeps exactly what it held.
        try {
            // A failure to shorten the file is swallowed, so that the rethrow below still reports
            // the write error that came first.
            file->resize(length);
        } catch (...) {
        }
        throw;
    }
}

}  // namespace tavrix
