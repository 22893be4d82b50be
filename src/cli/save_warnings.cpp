/*
 * Turns the save command's arguments into control values and foretells what the tag will lose.
 * kTagTextFields ties each text option to its getter, putter and width, so the save command and
 * saveWarnings walk the same table. genreOfArgument translates genre numbers before the put.
 * saveWarnings later reads the values back from the control and compares them with the field
 * widths, the code page and the genre table.
 */
#include "cli/save_warnings.h"

#include <algorithm>
#include <charconv>

#include "genres/genre_table.h"
#include "read/id3v1_tag.h"

namespace tavrix::cli {

// The names appear in the warnings, and saveWarnings also finds the comment field by the exact
// name "Comment".
const std::array<TagTextField, 5> kTagTextFields = {{
    {"Song", &SaveOptions::song, &Tavrix::get_Song, &Tavrix::put_Song, id3v1::kTextWidth},
    {"Artist", &SaveOptions::artist, &Tavrix::get_Artist, &Tavrix::put_Artist, id3v1::kTextWidth},
    {"Album", &SaveOptions::album, &Tavrix::get_Album, &Tavrix::put_Album, id3v1::kTextWidth},
    {"Year", &SaveOptions::year, &Tavrix::get_Year, &Tavrix::put_Year, id3v1::kYearWidth},
    {"Comment", &SaveOptions::comment, &Tavrix::get_Comment, &Tavrix::put_Comment, id3v1::kTextWidth},
}};

namespace {

constexpr int kNoGenre = 255;
constexpr Integer kLastTrack = 255;

// The genre number of "17" or "(17)"; nullopt for any other text.
std::optional<int> genreNumber(std::string_view text) {
    // The size test comes first so that front and back are not called on an empty text. "()"
    // becomes empty and is refused below.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The number must fill the whole text: "17x" is refused, as are a number too large for int and
    // "-1", which from_chars alone would accept. The empty test also protects the call to front.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || text.front() == '-') return std::nullopt;
    return n;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Both ends are passed, so texts of different length are unequal. Only A to Z are folded;
    // bytes of other UTF-8 characters must match exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
    });
}

std::string quoted(const Text& text) {
    std::string out(1, '"');
    out += toUtf8(text);
    out += '"';
    return out;
}

// The characters of text that the code page does not hold (a surrogate pair
// counts as one), as quoted UTF-8.
std::vector<std::string> outsideCodePage(const Text& text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // charToByte gives '?' for a character without a byte, so a real question mark has to be
        // let through before that answer can mean "not held".
        if (text[i] == u'?' || charToByte(text[i]) != '?') continue;
        // A high surrogate followed by a low one is quoted whole and both units are skipped.
        // U+1F600, stored as D83D DE00, thus gives one entry; a lone surrogate is listed by
        // itself.
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        found.push_back(quoted(text.substr(i, pair ? 2 : 1)));
        if (pair) ++i;
    }
    return found;
}

}  // namespace

Text genreOfArgument(const std::string& given) {
    const std::optional<int> number = genreNumber(given);
    // genreNumber gives no negative numbers, so the upper bound is enough for the index. A number
    // that is neither in the table nor 255, such as 200, falls through as plain text, and
    // saveWarnings then reports it.
    if (number && *number < kNamedGenreCount) return ascii(kGenreNames[static_cast<std::size_t>(*number)]);
    if (number && *number == kNoGenre) return {};
    return fromUtf8(given);
}

std::vector<std::string> saveWarnings(const Tavrix& control, const SaveOptions& given) {
    std::vector<std::string> warnings;
    Integer track = control.get_Track();
    if (track < 0 || track > kLastTrack) {
        // An out-of-range track that was not given on the command line, but came from the control,
        // is passed over silently.
        if (given.track)
            warnings.push_back("Track " + std::to_string(track) +
                               ": outside 1 to 255; written as 0, no track number (the ID3v1 form)");
        // The widths below must follow what will be written: with the track as 0, the comment has
        // its full width again.
        track = 0;
    }
    for (const TagTextField& field : kTagTextFields) {
        const Text value = (control.*field.get)();
        // A track number takes the last two bytes of the comment. A comment of 30 characters
        // therefore fits with track 0 but is cut to 28 with track 5.
        const bool shortComment = field.name == "Comment" && track != 0;
        const int width = shortComment ? id3v1::kShortCommentWidth : field.width;
        const Text kept = value.substr(0, static_cast<std::size_t>(width));
        if (value.size() > kept.size())
            warnings.push_back(std::string(field.name) + ": " + std::to_string(value.size()) +
                               " characters; the field holds " + std::to_string(width) +
                               (shortComment ? " beside a track number" : "") + "; cut to " + quoted(kept));
        // Only the part that is kept is searched, so a character already cut off does not bring a
        // second warning.
        const std::vector<std::string> odd = outsideCodePage(kept);
        if (!odd.empty()) {
            std::string line = std::string(field.name) + ":";
            for (const std::string& c : odd) line += " " + c;
            warnings.push_back(line + (odd.size() == 1 ? " is" : " are") + " not in the code page; written as \"?\"");
        }
    }
    // As with the track, a genre that was not given brings no warning. An empty genre is the
    // accepted way to say none.
    if (given.genre) {
        const Text genre = control.get_Genre();
        const std::string name = toUtf8(genre);
        const bool named = std::find(kGenreNames.begin(), kGenreNames.end(), name) != kGenreNames.end();
        if (!genre.empty() && !named) {
            std::string line = "Genre " + quoted(genre) +
                               ": not a name of the genre table (nor one of its numbers 0 to 125); written as 255";
            // The exact search above has failed, so a match here differs only in case: "blues" is
            // reported with the hint that the table has "Blues".
            const auto near = std::find_if(kGenreNames.begin(), kGenreNames.end(),
                                           [&](std::string_view n) { return sameIgnoringAsciiCase(n, name); });
            if (near != kGenreNames.end()) line += " (the table has \"" + std::string(*near) + "\")";
            warnings.push_back(line);
        }
    }
    return warnings;
}

}  // namespace tavrix::cli
