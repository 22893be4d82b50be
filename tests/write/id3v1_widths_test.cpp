// Every fixed field of the 128-byte tag at its full width, one under and one
// over, as Read takes it from a file and as Save writes it; and the track,
// form and genre bytes at both ends of their ranges.
#include <gtest/gtest.h>

#include <string>

#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using test::ControlOnDisk;
using test::ScratchDir;
using test::TagBuilder;

// A text of count letters that starts at first and runs on through the
// alphabet, so that a field cut one letter short or one too long shows.
std::string letters(char first, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(first + i % 26);
    return s;
}

// The tag bytes as the layout gives them: "TAG", song at 3, artist at 33,
// album at 63 (30 bytes each), year at 93 (4), comment at 97 (30 bytes, or 28
// followed by the zero byte at 125 and the track at 126), genre at 127.
struct RawTag {
    Bytes bytes = Bytes(128, 0);
    RawTag() { put(0, "TAG").at(127, 255); }
    RawTag& put(int offset, std::string_view s) {
        std::copy(s.begin(), s.end(), bytes.begin() + offset);
        return *this;
    }
    RawTag& at(int offset, std::uint8_t b) {
        bytes[static_cast<std::size_t>(offset)] = b;
        return *this;
    }
};

struct Fields {
    Text song, artist, album, year, comment;
    Integer track = 0;
    Text genre;
};

Fields fieldsOf(const Tavrix& t) {
    return {t.get_Song(), t.get_Artist(), t.get_Album(), t.get_Year(), t.get_Comment(), t.get_Track(), t.get_Genre()};
}

void expectFields(const Fields& got, const Fields& want) {
    EXPECT_EQ(toUtf8(got.song), toUtf8(want.song));
    EXPECT_EQ(toUtf8(got.artist), toUtf8(want.artist));
    EXPECT_EQ(toUtf8(got.album), toUtf8(want.album));
    EXPECT_EQ(toUtf8(got.year), toUtf8(want.year));
    EXPECT_EQ(toUtf8(got.comment), toUtf8(want.comment));
    EXPECT_EQ(got.track, want.track);
    EXPECT_EQ(toUtf8(got.genre), toUtf8(want.genre));
}

TEST(Id3v1Widths, ReadTakesEachFieldAtItsWidthAndNotAByteOfItsNeighbour) {
    const std::string s30 = letters('a', 30), a30 = letters('b', 30), l30 = letters('c', 30), c30 = letters('d', 30);
    const std::string c28 = letters('e', 28);
    struct Case {
        const char* what;
        RawTag tag;
        Fields expected;
    };
    const Case cases[] = {
        {"every field full, the comment's 30 bytes without a zero at 125",
         RawTag().put(3, s30).put(33, a30).put(63, l30).put(93, "1999").put(97, c30).at(127, 0),
         {ascii(s30), ascii(a30), ascii(l30), u"1999", ascii(c30), 0, u"Blues"}},
        {"every field one byte short of its width",
         RawTag().put(3, s30.substr(0, 29)).put(33, a30.substr(0, 29)).put(63, l30.substr(0, 29))
             .put(93, "199").put(97, c30.substr(0, 29)).at(127, 125),
         {ascii(s30.substr(0, 29)), ascii(a30.substr(0, 29)), ascii(l30.substr(0, 29)), u"199",
          ascii(c30.substr(0, 29)), 0, u"Dance Hall"}},
        {"ID3v1.1: 28 comment bytes, the zero byte, a track that is a letter",
         RawTag().put(97, c28).at(125, 0).at(126, 'T').at(127, 126), {u"", u"", u"", u"", ascii(c28), 'T', u""}},
        {"ID3v1.1: 27 comment bytes", RawTag().put(97, c28.substr(0, 27)).at(125, 0).at(126, 1).at(127, 255),
         {u"", u"", u"", u"", ascii(c28.substr(0, 27)), 1, u""}},
        // Only the byte 0 at 125 makes an ID3v1.1 tag; 126 is then the track, whatever its value.
        {"byte 125 is 1", RawTag().put(97, c28).at(125, 1).at(126, 7),
         {u"", u"", u"", u"", ascii(c28) + u"\x01\x07", 0, u""}},
        {"byte 125 is 0x7F", RawTag().put(97, c28).at(125, 0x7F).at(126, 'z'),
         {u"", u"", u"", u"", ascii(c28) + u"\x7Fz", 0, u""}},
        {"byte 125 is 0x80", RawTag().put(97, c28).at(125, 0x80).at(126, 'z'),
         {u"", u"", u"", u"", ascii(c28) + u"\u20ACz", 0, u""}},
        {"byte 125 is 0xFF", RawTag().put(97, c28).at(125, 0xFF).at(126, 'z'),
         {u"", u"", u"", u"", ascii(c28) + u"\u00FFz", 0, u""}},
        {"track byte 0", RawTag().at(125, 0).at(126, 0), {u"", u"", u"", u"", u"", 0, u""}},
        {"track byte 127", RawTag().at(125, 0).at(126, 127), {u"", u"", u"", u"", u"", 127, u""}},
        {"track byte 128", RawTag().at(125, 0).at(126, 128), {u"", u"", u"", u"", u"", 128, u""}},
        {"track byte 255", RawTag().at(125, 0).at(126, 255), {u"", u"", u"", u"", u"", 255, u""}},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControlOnDisk c;
        ASSERT_EQ(c.read(dir.write("f.mp3", TagBuilder().audioFrames(1).tail(k.tag.bytes).bytes())), 0);
        EXPECT_EQ(c.control.get_HaveTag(), tagID3v1);
        expectFields(fieldsOf(c.control), k.expected);
    }
}

// The values a host puts, the tag that Save must write for them (the fields
// cut or filled up with zero bytes to their widths), and what Read gives back.
TEST(Id3v1Widths, SaveWritesEachFieldAtItsWidthAndReadGivesItBack) {
    struct Case {
        const char* what;
        fixtures::Id3v1Fields put;  // as the host puts them; genre 255 is no name
        fixtures::Id3v1Fields written;
    };
    const auto field = [](char first, int count) { return letters(first, count); };
    std::vector<Case> cases;
    for (int delta : {-1, 0, 1}) {
        const int text = 30 + delta;
        cases.push_back({"song, artist and album", {.song = field('a', text), .artist = field('b', text),
                                                    .album = field('c', text)},
                         {.song = field('a', std::min(text, 30)), .artist = field('b', std::min(text, 30)),
                          .album = field('c', std::min(text, 30))}});
        cases.push_back({"year", {.year = field('0', 4 + delta)}, {.year = field('0', std::min(4 + delta, 4))}});
        cases.push_back({"comment without a track", {.comment = field('d', text)},
                         {.comment = field('d', std::min(text, 30))}});
        cases.push_back({"comment beside a track", {.comment = field('e', 28 + delta), .track = 9},
                         {.comment = field('e', std::min(28 + delta, 28)), .track = 9}});
    }
    ScratchDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.what << ", " << k.put.song.size() << " " << k.put.year.size() << " "
                                        << k.put.comment.size());
        const std::string path = dir.write("f.mp3", Bytes(200, 0x55));
        ControlOnDisk writer;
        writer.control.put_Filename(fromUtf8(path));
        writer.control.put_Song(ascii(k.put.song));
        writer.control.put_Artist(ascii(k.put.artist));
        writer.control.put_Album(ascii(k.put.album));
        writer.control.put_Year(ascii(k.put.year));
        writer.control.put_Comment(ascii(k.put.comment));
        writer.control.put_Track(static_cast<Integer>(k.put.track));
        writer.control.Save();
        const Bytes file = fixtures::readFile(path);
        ASSERT_EQ(file.size(), 328u);
        EXPECT_EQ(Bytes(file.begin() + 200, file.end()), fixtures::id3v1Tag(k.written));

        ControlOnDisk reader;
        ASSERT_EQ(reader.read(path), 0);
        const auto& w = k.written;
        expectFields(fieldsOf(reader.control), {ascii(w.song), ascii(w.artist), ascii(w.album), ascii(w.year),
                                                ascii(w.comment), static_cast<Integer>(w.track), u""});
    }
}

}  // namespace
}  // namespace tavrix
