/*
 * Tests Save through files in a scratch directory: a control gets its filename and properties,
 * Save runs, and the test then reads the raw bytes back or lets a second control Read them. The
 * last 128 bytes are taken as the ID3v1 tag, and what lies before them must come through
 * unchanged. The later tests start from Read, because the control then holds a genre byte that its
 * Genre property cannot show. One test leaves files aside and looks names up in the genre table
 * directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "genres/genre_index.h"
#include "genres/genre_table.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using test::ControlOnDisk;
using test::errorOf;
using test::ScratchDir;
using test::TagBuilder;
using namespace std::string_literals;

// The file must hold at least 128 bytes, since the start is found by stepping back from the end;
// tests that are unsure of the size assert it first.
Bytes lastTag(const std::string& path) {
    const Bytes all = fixtures::readFile(path);
    return Bytes(all.end() - 128, all.end());
}

// Offsets count from the start of the tag: marker at 0, song at 3, year at 93, comment at 97. Zero
// bytes stay in the result, so padding can be compared too.
std::string field(const Bytes& tag, int offset, int width) {
    return std::string(tag.begin() + offset, tag.begin() + offset + width);
}

// The first Save finds no marker and grows the file from 1,000 to 1,128 bytes. The second finds
// the tag at 1,000 and writes over it, so the size stays.
TEST(Save, AppendsThenReplacesInPlace) {
    ScratchDir dir;
    const Bytes audio(1000, 0x55);
    const auto path = dir.write("f.mp3", audio);
    ControlOnDisk c;
    c.control.put_Filename(fromUtf8(path));
    c.control.put_Song(u"Hello");
    c.control.put_Track(3);
    c.control.put_Genre(u"Rock");
    c.control.Save();
    Bytes after = fixtures::readFile(path);
    ASSERT_EQ(after.size(), 1128u);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));
    const Bytes tag = lastTag(path);
    EXPECT_EQ(field(tag, 0, 3), "TAG");
    // Five letters and 25 zero bytes fill the 30-byte field; padding with spaces would fail here.
    EXPECT_EQ(field(tag, 3, 30), std::string("Hello") + std::string(25, '\0'));
    EXPECT_EQ(field(tag, 93, 4), std::string(4, '\0'));
    // A zero at 125 followed by the track at 126 is the ID3v1.1 form, which takes those two bytes
    // from the end of the comment.
    EXPECT_EQ(tag[125], 0);
    EXPECT_EQ(tag[126], 3);
    EXPECT_EQ(tag[127], 17);
    EXPECT_EQ(c.control.get_Song(), u"Hello") << "the property stays as the host set it";

    c.control.put_Song(u"Second");
    c.control.Save();
    EXPECT_EQ(std::filesystem::file_size(path), 1128u);
    EXPECT_EQ(field(lastTag(path), 3, 6), "Second");
}

// A track from 1 to 255 is kept and written in the ID3v1.1 form. Any other value becomes 0 in the
// property itself, and the tag then has the older form with a 30-byte comment.
TEST(Save, TrackSettlesAndChoosesTheForm) {
    struct Case {
        Integer track;
        Integer settled;
        bool v11;
    };
    // Values outside the range must not be cut down to a byte: 300 would turn into 44 and -1 into
    // 255, both of which look like real tracks.
    const Case cases[] = {{300, 0, false}, {-5, 0, false}, {0, 0, false},   {1, 1, true},          {255, 255, true},
                          {256, 0, false}, {-1, 0, false}, {32767, 0, false}, {-32768, 0, false}, {128, 128, true}};
    ScratchDir dir;
    const std::string comment(40, 'k');
    for (const Case& k : cases) {
        // Writes a file without a tag again, so that no round sees the tag of the round before.
        const auto path = dir.write("f.mp3", Bytes(500, 1));
        ControlOnDisk c;
        c.control.put_Filename(fromUtf8(path));
        c.control.put_Comment(ascii(comment));
        c.control.put_Track(k.track);
        c.control.Save();
        EXPECT_EQ(c.control.get_Track(), k.settled) << k.track;
        // The comment is shortened in the file alone; the property keeps its 40 characters.
        EXPECT_EQ(c.control.get_Comment(), ascii(comment));
        const Bytes tag = lastTag(path);
        if (k.v11) {
            EXPECT_EQ(field(tag, 97, 28), comment.substr(0, 28));
            EXPECT_EQ(tag[125], 0);
            EXPECT_EQ(tag[126], k.settled);
        } else {
            // With no track, the comment runs on through bytes 125 and 126, which hold letters
            // here.
            EXPECT_EQ(field(tag, 97, 30), comment.substr(0, 30));
        }
    }
}

// Case and trailing spaces count: "rock" and "Rock " are not "Rock". A name that is not found, the
// empty one included, gives 255.
TEST(Save, GenreIndexMatchesExactly) {
    GenreTable genres;
    genres.fill();
    const std::pair<const char16_t*, Integer> cases[] = {
        {u"Blues", 0}, {u"Rock", 17}, {u"Dance Hall", 125}, {u"rock", 255}, {u"", 255}, {u"Rock ", 255}};
    for (const auto& [name, index] : cases) EXPECT_EQ(GenreIndex(genres, name), index) << toUtf8(name);
}

TEST(Save, ExistingTagMarkerIsOverwritten) {
    ScratchDir dir;
    // The marker goes at byte 172, with bytes of 7 after it. The three letters are enough for Save
    // to take the block as a tag, whatever the rest holds.
    Bytes bytes(300, 7);
    bytes[300 - 128] = 'T';
    bytes[301 - 128] = 'A';
    bytes[302 - 128] = 'G';
    const auto path = dir.write("f.mp3", bytes);
    ControlOnDisk c;
    c.control.put_Filename(fromUtf8(path));
    c.control.Save();
    const Bytes after = fixtures::readFile(path);
    ASSERT_EQ(after.size(), 300u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end() - 128, after.begin()));
    // This byte was 7 before. The control has no genre, so 255 shows that the whole tag was
    // written anew.
    EXPECT_EQ(after.back(), 255);
}

// One byte less than a tag is refused, and a missing file is an error rather than a reason to
// create one. The same control goes on to the second case after the first has failed.
TEST(Save, FailuresLeaveFilesAlone) {
    ScratchDir dir;
    ControlOnDisk c;
    const auto shortPath = dir.write("short.mp3", Bytes(127, 9));
    c.control.put_Filename(fromUtf8(shortPath));
    EXPECT_EQ(errorOf([&] { c.control.Save(); }), err::BadRecordNumber);
    EXPECT_EQ(fixtures::readFile(shortPath), Bytes(127, 9));

    const auto absent = dir.file("absent.mp3");
    c.control.put_Filename(fromUtf8(absent));
    EXPECT_EQ(errorOf([&] { c.control.Save(); }), err::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(absent)) << "Save creates no file";
}

// The first round appends a tag, the later ones replace it. A separate reader makes sure that the
// values come from the file and not from the properties the writer still holds.
TEST(Save, ThenReadGivesThePropertiesBack) {
    ScratchDir dir;
    const auto path = dir.write("f.mp3", TagBuilder().audioFrames(2).bytes());
    // Names from the whole range of the table; the crosscheck suite holds all
    // 126 against an independent list.
    for (const char16_t* genre : {u"Blues", u"Euro-Techno", u"Darkwave", u"Polka", u"Humour", u"Dance Hall"}) {
        ControlOnDisk writer;
        writer.control.put_Filename(fromUtf8(path));
        writer.control.put_Song(u"A song title that is longer than thirty");
        writer.control.put_Artist(u"Caf\u00E9 \u20AC \u65E5");
        writer.control.put_Year(u"19999");
        writer.control.put_Comment(u"c");
        writer.control.put_Track(12);
        writer.control.put_Genre(genre);
        writer.control.Save();
        ControlOnDisk reader;
        ASSERT_EQ(reader.read(path), 0);
        // The song is cut at 30 characters and the year at four.
        EXPECT_EQ(reader.control.get_Song(), u"A song title that is longer th");
        // The euro sign survives, which Latin-1 could not hold; the last character has no place in
        // the tag's encoding and becomes a question mark.
        EXPECT_EQ(reader.control.get_Artist(), u"Caf\u00E9 \u20AC ?");
        EXPECT_EQ(reader.control.get_Year(), u"1999");
        EXPECT_EQ(reader.control.get_Comment(), u"c");
        EXPECT_EQ(reader.control.get_Track(), 12);
        EXPECT_EQ(reader.control.get_Genre(), genre);
    }
    // A name outside the table is written as 255, which reads back as an empty genre.
    ControlOnDisk writer;
    writer.control.put_Filename(fromUtf8(path));
    writer.control.put_Genre(u"Not a genre");
    writer.control.Save();
    ControlOnDisk reader;
    ASSERT_EQ(reader.read(path), 0);
    EXPECT_EQ(reader.control.get_Genre(), u"");
}

// Save after Read writes back the tag that Read found: a genre byte that the
// table has no name for (126 to 254) stays itself rather than become 255, and
// a file whose ID3v2 frames Read passed over (another version, or
// unsynchronisation) keeps every ID3v1 field.
TEST(Save, AfterReadWritesTheTagAsItWas) {
    const fixtures::Id3v1Fields v1{"Old song", "Old artist", "Album", "1999", "Kept", 4, 17};
    const auto withGenre = [&](int genre) {
        fixtures::Id3v1Fields fields = v1;
        fields.genre = genre;
        return TagBuilder().audioFrames(2).id3v1(fields).bytes();
    };
    // The s suffix on the frame texts keeps their leading zero byte, the encoding mark; a plain
    // literal would end there.
    const std::pair<const char*, Bytes> cases[] = {
        {"an ID3v2.4 tag", TagBuilder().id3v2(4).frame("TIT2", "\0t"s).audioFrames(2).id3v1(v1).bytes()},
        {"an ID3v2.2 tag", TagBuilder().id3v2(2).padding(30).audioFrames(2).id3v1(v1).bytes()},
        {"unsynchronisation", TagBuilder().id3v2(3, 0, 0x80).frame("TIT2", "\0t"s).audioFrames(2).id3v1(v1).bytes()},
        {"genre 125", withGenre(125)}, {"genre 126", withGenre(126)}, {"genre 147", withGenre(147)},
        {"genre 254", withGenre(254)}, {"genre 255", withGenre(255)},
    };
    ScratchDir dir;
    for (const auto& [what, file] : cases) {
        const auto path = dir.write("f.mp3", file);
        ControlOnDisk c;
        ASSERT_EQ(c.read(path), 0) << what;
        c.control.Save();
        // Compares the whole file, so the ID3v2 tag and the audio must stay as they were too.
        EXPECT_EQ(fixtures::readFile(path), file) << what;
    }
}

// The byte without a name lasts until something replaces the genre: a put of
// Genre, Clear, or another Read. A saved form does not keep it.
TEST(Save, AGenreByteWithoutANameLastsUntilSomethingReplacesIt) {
    ScratchDir dir;
    const Bytes file = TagBuilder().audioFrames(2).id3v1({.genre = 147}).bytes();
    const auto path = dir.write("f.mp3", file);
    // Uses a second file, so that a Read in the middle of a case leaves f.mp3 alone.
    const auto other = [&](int genre) {
        return dir.write("other.mp3", TagBuilder().audioFrames(1).id3v1({.genre = genre}).bytes());
    };
    struct Case {
        const char* what;
        std::function<void(Tavrix&)> after;
        int written;
    };
    // Genre is already empty after the Read of 147, yet putting the empty text still drops the
    // byte: the put itself counts, not a change of value.
    const Case cases[] = {
        {"nothing", [](Tavrix&) {}, 147},
        {"a put of another field", [](Tavrix& t) { t.put_Song(u"New"); }, 147},
        {"a put of the empty genre", [](Tavrix& t) { t.put_Genre(u""); }, 255},
        {"a put of Rock", [](Tavrix& t) { t.put_Genre(u"Rock"); }, 17},
        {"a put of a name outside the table", [](Tavrix& t) { t.put_Genre(u"Shoegaze"); }, 255},
        {"Clear", [](Tavrix& t) { t.Clear(); }, 255},
        {"a Read of genre 255", [&](Tavrix& t) { t.put_Filename(fromUtf8(other(255))); t.Read(); }, 255},
        {"a Read of genre 200", [&](Tavrix& t) { t.put_Filename(fromUtf8(other(200))); t.Read(); }, 200},
        {"a Read of a file without an ID3v1 tag",
         [&](Tavrix& t) {
             t.put_Filename(fromUtf8(dir.write("other.mp3", TagBuilder().audioFrames(1).bytes())));
             t.Read();
         },
         255},
    };
    for (const Case& k : cases) {
        dir.write("f.mp3", file);
        ControlOnDisk c;
        ASSERT_EQ(c.read(path), 0) << k.what;
        EXPECT_EQ(c.control.get_Genre(), u"") << k.what;
        k.after(c.control);
        // Some cases point the control at other.mp3, so the name is set back before Save.
        c.control.put_Filename(fromUtf8(path));
        c.control.Save();
        EXPECT_EQ(lastTag(path)[127], k.written) << k.what;
    }

    // The saved form holds Genre, which is empty; a control made from it has
    // no byte to write back.
    struct Bag final : PropertyBag {
        // A missing key gives the caller's default, and a key written twice keeps its later value.
        std::map<Text, Variant> values;
        Variant readProperty(const Text& key, const Variant& defaultValue) override {
            const auto found = values.find(key);
            return found == values.end() ? defaultValue : found->second;
        }
        void writeProperty(const Text& key, const Variant& value, const Variant&) override { values[key] = value; }
    } bag;
    dir.write("f.mp3", file);
    ControlOnDisk reader;
    ASSERT_EQ(reader.read(path), 0);
    reader.control.WriteProperties(bag);
    ControlOnDisk restored;
    restored.control.ReadProperties(bag);
    // No filename is put here: it comes out of the bag with the other properties.
    restored.control.Save();
    EXPECT_EQ(lastTag(path)[127], 255);
}

}  // namespace
}  // namespace tavrix
