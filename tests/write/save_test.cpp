/*
 * Runs the control's Save on real files in a scratch folder and checks both the bytes on disk and
 * the properties left in the control. The usual path is to write a file, name it with
 * put_Filename, put some properties and call Save. The result is then taken apart with lastTag and
 * field, or read by a second control that shares nothing with the writer but the file. Together
 * the tests hold that a tag is appended or replaced in place, that the track decides the layout of
 * the comment, and that a failed Save leaves the disk as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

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

// The file must hold at least 128 bytes, since the start is counted back from the end without a
// check.
Bytes lastTag(const std::string& path) {
    const Bytes all = fixtures::readFile(path);
    return Bytes(all.end() - 128, all.end());
}

std::string field(const Bytes& tag, int offset, int width) {
    return std::string(tag.begin() + offset, tag.begin() + offset + width);
}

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
    // 1000 bytes of audio and a tag of 128: nothing else is added, and the audio before the tag
    // stays as it was.
    ASSERT_EQ(after.size(), 1128u);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));
    const Bytes tag = lastTag(path);
    EXPECT_EQ(field(tag, 0, 3), "TAG");
    EXPECT_EQ(field(tag, 3, 30), std::string("Hello") + std::string(25, '\0'));
    // The year was not put, so its four bytes are zero, not spaces.
    EXPECT_EQ(field(tag, 93, 4), std::string(4, '\0'));
    EXPECT_EQ(tag[125], 0);
    EXPECT_EQ(tag[126], 3);
    EXPECT_EQ(tag[127], 17);
    EXPECT_EQ(c.control.get_Song(), u"Hello") << "the property stays as the host set it";

    // The file now ends in a tag, so this Save must overwrite it; a second append would make 1256
    // bytes.
    c.control.put_Song(u"Second");
    c.control.Save();
    EXPECT_EQ(std::filesystem::file_size(path), 1128u);
    EXPECT_EQ(field(lastTag(path), 3, 6), "Second");
}

// Only 1 to 255 is kept as a track. Other values settle to 0 and are not wrapped into a byte: 300
// does not become 44, nor -1 become 255.
TEST(Save, TrackSettlesAndChoosesTheForm) {
    struct Case {
        Integer track;
        Integer settled;
        bool v11;
    };
    const Case cases[] = {{300, 0, false}, {-5, 0, false}, {0, 0, false},   {1, 1, true},          {255, 255, true},
                          {256, 0, false}, {-1, 0, false}, {32767, 0, false}, {-32768, 0, false}, {128, 128, true}};
    ScratchDir dir;
    // Longer than either width, so the cut shows in both forms: 28 letters beside a track, 30
    // without one. The property itself keeps all 40.
    const std::string comment(40, 'k');
    for (const Case& k : cases) {
        const auto path = dir.write("f.mp3", Bytes(500, 1));
        ControlOnDisk c;
        c.control.put_Filename(fromUtf8(path));
        c.control.put_Comment(ascii(comment));
        c.control.put_Track(k.track);
        c.control.Save();
        EXPECT_EQ(c.control.get_Track(), k.settled) << k.track;
        EXPECT_EQ(c.control.get_Comment(), ascii(comment));
        const Bytes tag = lastTag(path);
        if (k.v11) {
            EXPECT_EQ(field(tag, 97, 28), comment.substr(0, 28));
            EXPECT_EQ(tag[125], 0);
            EXPECT_EQ(tag[126], k.settled);
        } else {
            // Without a track, bytes 125 and 126 belong to the comment, as 97 + 28 = 125.
            EXPECT_EQ(field(tag, 97, 30), comment.substr(0, 30));
        }
    }
}

// A name matches only letter for letter, with its case and without trailing spaces; 255 stands for
// no match, the empty name included.
TEST(Save, GenreIndexMatchesExactly) {
    GenreTable genres;
    genres.fill();
    const std::pair<const char16_t*, Integer> cases[] = {
        {u"Blues", 0}, {u"Rock", 17}, {u"Dance Hall", 125}, {u"rock", 255}, {u"", 255}, {u"Rock ", 255}};
    for (const auto& [name, index] : cases) EXPECT_EQ(GenreIndex(genres, name), index) << toUtf8(name);
}

TEST(Save, ExistingTagMarkerIsOverwritten) {
    ScratchDir dir;
    Bytes bytes(300, 7);
    // The marker starts at 300 - 128 = 172. The bytes after it are all 7, so the three letters
    // alone make Save treat the end as a tag.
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
    // No genre was put, so the old 7 in the last byte gives way to 255.
    EXPECT_EQ(after.back(), 255);
}

TEST(Save, FailuresLeaveFilesAlone) {
    ScratchDir dir;
    ControlOnDisk c;
    // One byte less than a tag, so a position 128 bytes before the end would lie before the start
    // of the file.
    const auto shortPath = dir.write("short.mp3", Bytes(127, 9));
    c.control.put_Filename(fromUtf8(shortPath));
    EXPECT_EQ(errorOf([&] { c.control.Save(); }), err::BadRecordNumber);
    EXPECT_EQ(fixtures::readFile(shortPath), Bytes(127, 9));

    const auto absent = dir.file("absent.mp3");
    c.control.put_Filename(fromUtf8(absent));
    EXPECT_EQ(errorOf([&] { c.control.Save(); }), err::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(absent)) << "Save creates no file";
}

TEST(Save, ThenReadGivesThePropertiesBack) {
    ScratchDir dir;
    // The file starts without a tag: the first genre's Save appends one, and the later ones
    // replace it in the same file.
    const auto path = dir.write("f.mp3", TagBuilder().audioFrames(2).bytes());
    // Names from the whole range of the table; the crosscheck suite holds all
    // 126 against an independent list.
    for (const char16_t* genre : {u"Blues", u"Euro-Techno", u"Darkwave", u"Polka", u"Humour", u"Dance Hall"}) {
        ControlOnDisk writer;
        writer.control.put_Filename(fromUtf8(path));
        writer.control.put_Song(u"A song title that is longer than thirty");
        // The first two special characters have a place in the single-byte text of the tag; the
        // last has none and comes back as a question mark.
        writer.control.put_Artist(u"Caf\u00E9 \u20AC \u65E5");
        writer.control.put_Year(u"19999");
        writer.control.put_Comment(u"c");
        writer.control.put_Track(12);
        writer.control.put_Genre(genre);
        writer.control.Save();
        ControlOnDisk reader;
        ASSERT_EQ(reader.read(path), 0);
        EXPECT_EQ(reader.control.get_Song(), u"A song title that is longer th");
        EXPECT_EQ(reader.control.get_Artist(), u"Caf\u00E9 \u20AC ?");
        EXPECT_EQ(reader.control.get_Year(), u"1999");
        EXPECT_EQ(reader.control.get_Comment(), u"c");
        EXPECT_EQ(reader.control.get_Track(), 12);
        EXPECT_EQ(reader.control.get_Genre(), genre);
    }
    ControlOnDisk writer;
    writer.control.put_Filename(fromUtf8(path));
    // A name outside the table is no error on Save, but it is lost: the reader gets an empty
    // genre.
    writer.control.put_Genre(u"Not a genre");
    writer.control.Save();
    ControlOnDisk reader;
    ASSERT_EQ(reader.read(path), 0);
    EXPECT_EQ(reader.control.get_Genre(), u"");
}

}  // namespace
}  // namespace tavrix
