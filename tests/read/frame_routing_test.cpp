/*
 * Builds small ID3v2.3 files, puts them through a whole Read and compares the control's lists with
 * what the frames are expected to leave there. A test names its frames as ID and data; readFrames
 * writes the file, reads it with a new control and returns the error beside that control. The list
 * helpers then turn the numbered accessors into label and value pairs, so one comparison checks
 * content, count and order. Failing frames are checked the same way, since the lists stay readable
 * after an error.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/picture_files.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using fixtures::Bytes;
using fixtures::bytesOf;
using test::bytesText;
using test::ControlOnDisk;
using test::ScratchDir;
using test::TagBuilder;
using test::utf16be;
using test::utf16le;

using Entries = std::vector<std::pair<Text, Text>>;

// The entries of a list as a host reads them through its accessors.
Entries entries(const Tavrix& t, Integer (Tavrix::*count)() const, Text (Tavrix::*label)(Integer&) const,
                Text (Tavrix::*value)(Integer&) const) {
    // The accessors count from 1 and take the index by non-const reference, so n has to be a
    // variable of type Integer; a literal would not bind.
    Entries out;
    for (Integer n = 1; n <= (t.*count)(); ++n) out.emplace_back((t.*label)(n), (t.*value)(n));
    return out;
}
Entries textFrames(const Tavrix& t) { return entries(t, &Tavrix::TextFrameNum, &Tavrix::TextFrameName, &Tavrix::TextFrame); }
Entries userTexts(const Tavrix& t) {
    return entries(t, &Tavrix::UDTextFrameNum, &Tavrix::UDTextFrameDescription, &Tavrix::UDTextFrame);
}
Entries ufids(const Tavrix& t) { return entries(t, &Tavrix::UFIDNum, &Tavrix::UFIDURL, &Tavrix::UFID); }
Entries links(const Tavrix& t) { return entries(t, &Tavrix::LinkFrameNum, &Tavrix::LinkFrameName, &Tavrix::LinkFrame); }
Entries userLinks(const Tavrix& t) {
    return entries(t, &Tavrix::UDLinkFrameNum, &Tavrix::UDLinkFrameDescription, &Tavrix::UDLinkFrame);
}
// The label is the involvement and the value the person, the order in which an IPLS frame stores
// each pair.
Entries people(const Tavrix& t) {
    return entries(t, &Tavrix::InvolvedPeopleNum, &Tavrix::InvolvedPeopleInvolvement, &Tavrix::InvolvedPeople);
}

// Data is everything behind the frame header, encoding byte included. Literals with zero bytes
// need the s suffix, since a plain const char* would end at its first zero.
struct Frame {
    std::string id;
    Bytes data;
    Frame(std::string i, std::string d) : id(std::move(i)), data(bytesOf(d)) {}
    Frame(std::string i, Bytes d) : id(std::move(i)), data(std::move(d)) {}
};

// The error is kept beside the control because a Read that raises still leaves lists to compare.
// The control is on the heap and outlives the ScratchDir of readFrames, so tests look only at what
// Read stored.
struct Result {
    int error = 0;
    std::unique_ptr<ControlOnDisk> c;
};

// Puts the frames, in the order given, into one tag, followed by padding, one audio frame and an
// ID3v1 tag. The ID3v1 title "v1" is a marker: get_Song returns it only if Read got as far as the
// end of the file. The counter gives each call its own file name.
Result readFrames(const std::vector<Frame>& frames) {
    static int counter = 0;
    ScratchDir dir;
    TagBuilder b;
    b.v23();
    for (const Frame& f : frames) b.frame(f.id, f.data);
    b.padding(16).audioFrames(1).id3v1({.song = "v1"});
    Result r{0, std::make_unique<ControlOnDisk>()};
    r.error = r.c->read(dir.write(std::string("f").append(std::to_string(counter++)).append(".mp3"), b.bytes()));
    return r;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
const Bytes kZero{0};
// The terminator of a UTF-16 string is two bytes; kZero ends an ISO-8859-1 string, such as the URL
// of a WXXX frame whose description is UTF-16.
const Bytes kZeroUnit{0, 0};
const Bytes kLatin1{0};
const Bytes kUtf16{1};

// Every frame ID that ID3v2.3 gives a list to, as the standard names them
// (sections 4.2.1, 4.3.1, 4.2.2, 4.3.2, 4.1, 4.4, 4.5), and the standard's
// other frames, which reach no list: a frame of each lands where its kind
// says, with the value written.
TEST(FrameRouting, EveryFrameOfTheStandardLandsInItsList) {
    // TXXX and WXXX are left out of these two arrays because their entries belong to the user
    // lists; they are added one by one below.
    const char* textIds[] = {"TALB", "TBPM", "TCOM", "TCON", "TCOP", "TDAT", "TDLY", "TENC", "TEXT", "TFLT",
                             "TIME", "TIT1", "TIT2", "TIT3", "TKEY", "TLAN", "TLEN", "TMED", "TOAL", "TOFN",
                             "TOLY", "TOPE", "TORY", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4", "TPOS", "TPUB",
                             "TRCK", "TRDA", "TRSN", "TRSO", "TSIZ", "TSRC", "TSSE", "TYER"};
    const char* linkIds[] = {"WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB"};
    const char* otherIds[] = {"AENC", "APIC", "COMM", "COMR", "ENCR", "EQUA", "ETCO", "GEOB", "GRID", "LINK",
                              "MLLT", "OWNE", "PRIV", "PCNT", "POPM", "POSS", "RBUF", "RVAD", "RVRB", "SYLT",
                              "SYTC", "USER", "USLT"};
    std::vector<Frame> frames;
    Entries texts, urls;
    // Frame and expected entry are added together, so the comparison also demands that the list
    // keeps the order of the tag. The leading zero byte is the encoding and must not show up in
    // the value.
    for (const char* id : textIds) {
        frames.emplace_back(id, "\0"s + id + " text");
        texts.emplace_back(ascii(id), ascii(id) + u" text");
    }
    // A URL link frame has no encoding byte: its URL starts with the first byte of the data.
    for (const char* id : linkIds) {
        frames.emplace_back(id, "http://"s + id + "/");
        urls.emplace_back(ascii(id), u"http://" + ascii(id) + u"/");
    }
    // Each with data that any list would take.
    for (const char* id : otherIds) frames.emplace_back(id, "\0x\0y\0"s);
    frames.emplace_back("TXXX", "\0description\0value"s);
    frames.emplace_back("WXXX", "\0home\0http://home/"s);
    frames.emplace_back("UFID", "http://owner/\0id"s);
    frames.emplace_back("IPLS", "\0producer\0A. Keel\0"s);
    frames.emplace_back("MCDI", "\x01\x02"s);
    const Result r = readFrames(frames);
    ASSERT_EQ(r.error, 0);
    const Tavrix& t = r.c->control;
    EXPECT_EQ(textFrames(t), texts);
    EXPECT_EQ(links(t), urls);
    EXPECT_EQ(userTexts(t), (Entries{{u"description", u"value"}}));
    EXPECT_EQ(userLinks(t), (Entries{{u"home", u"http://home/"}}));
    EXPECT_EQ(ufids(t), (Entries{{u"http://owner/", u"id"}}));
    EXPECT_EQ(people(t), (Entries{{u"producer", u"A. Keel"}}));
    EXPECT_EQ(t.MCDI(), u"\x01\x02");
}

TEST(FrameRouting, TextFramesOfEveryKindAndIdsThatAreNone) {
    // Only the first three frames may reach the text list. A lower-case ID and IDs that merely
    // start with T, such as TIT4 and TDRC, are no text frames of ID3v2.3. The literals before
    // digits are split because "\01200" would be read as the octal escape \012 followed by "00".
    const Result r = readFrames({
        {"TCON", "\0(17)"s}, {"TIME", "\0" "1200"s}, {"TEXT", "\0words"s},
        {"COMM", "\0eng\0c"s}, {"PRIV", "o\0d"s}, {"tit2", "\0lower"s}, {"TIT4", "\0near"s}, {"TDRC", "\0" "2024"s},
        {"MCDI", "first"s}, {"MCDI", "\1\2\0second"s},
    });
    ASSERT_EQ(r.error, 0);
    const Tavrix& t = r.c->control;
    EXPECT_EQ(textFrames(t), (Entries{{u"TCON", u"(17)"}, {u"TIME", u"1200"}, {u"TEXT", u"words"}}));
    EXPECT_EQ(t.MCDI(), bytesText("\1\2\0second"s)) << "the later MCDI frame, whole";
    EXPECT_EQ(t.get_Song(), u"v1") << "the later phases ran";
}

// ID3v2.3 ends each string at its terminator: a text frame's value, a TXXX
// value, a WXXX URL and a URL link frame's URL stop before their first zero
// byte (mutagen and ffmpeg write "Full Title" 00); a string without one runs
// to the end of its frame. UFID identifiers and MCDI data are binary, kept
// whole.
TEST(FrameRouting, Latin1TextsEndAtTheirZeroByte) {
    struct Case {
        const char* what;
        Frame frame;
        // Points to one of the list helpers above, so that a single table can cover frames that
        // land in different lists.
        Entries (*list)(const Tavrix&);
        Entries expected;
    };
    // In ISO-8859-1 texts the byte 0x80 is expected as the euro sign, so the decoding follows the
    // Windows code page and not the bare standard. For "\0mood\0happy\0junk" the first zero is the
    // encoding, the second ends the description, the third ends the value, and "junk" is dropped.
    // UFID is split at its first zero only: "owner", then "id\0\0x" with its zeros kept.
    const Case cases[] = {
        {"terminated title", {"TIT2", "\0Full Title\0"s}, textFrames, {{u"TIT2", u"Full Title"}}},
        {"title without a terminator", {"TIT2", "\0Title"s}, textFrames, {{u"TIT2", u"Title"}}},
        {"a second string after the first", {"TPE1", "\0One\0Two\0"s}, textFrames, {{u"TPE1", u"One"}}},
        {"an empty text", {"TALB", "\0\0"s}, textFrames, {{u"TALB", u""}}},
        {"nothing after the encoding byte", {"TALB", "\0"s}, textFrames, {{u"TALB", u""}}},
        {"code page characters", {"TPE1", "\0Caf\xE9 \x80\0"s}, textFrames, {{u"TPE1", u"Caf\u00e9 \u20ac"}}},
        {"terminated TXXX value", {"TXXX", "\0mood\0happy\0"s}, userTexts, {{u"mood", u"happy"}}},
        {"TXXX value with bytes after its end", {"TXXX", "\0mood\0happy\0junk"s}, userTexts, {{u"mood", u"happy"}}},
        {"TXXX without a value", {"TXXX", "\0mood\0"s}, userTexts, {{u"mood", u""}}},
        {"terminated WXXX URL", {"WXXX", "\0home\0http://h/\0"s}, userLinks, {{u"home", u"http://h/"}}},
        {"WXXX URL without a terminator", {"WXXX", "\0home\0http://h/"s}, userLinks, {{u"home", u"http://h/"}}},
        {"terminated link", {"WOAR", "http://x/\0junk"s}, links, {{u"WOAR", u"http://x/"}}},
        {"link without a terminator", {"WPUB", "http://pub/"s}, links, {{u"WPUB", u"http://pub/"}}},
        {"UFID identifier kept whole", {"UFID", "owner\0id\0\0x"s}, ufids, {{u"owner", bytesText("id\0\0x"s)}}},
        {"UFID with an empty owner", {"UFID", "\0rest\0more"s}, ufids, {{u"", bytesText("rest\0more"s)}}},
    };
    for (const Case& k : cases) {
        const Result r = readFrames({k.frame});
        EXPECT_EQ(r.error, 0) << k.what;
        EXPECT_EQ(k.list(r.c->control), k.expected) << k.what;
    }
}

// Encoding 1: each string begins with its byte order mark (FF FE
// little-endian, FE FF big-endian; without one, little-endian) and ends at a
// zero 16-bit unit at an even offset from its start.
TEST(FrameRouting, Utf16TextFramesAreDecoded) {
    struct Case {
        const char* what;
        Bytes data;
        Text value;
    };
    // The unit after D83C is 0041, no low surrogate. The broken half becomes U+FFFD and the 'A'
    // must survive, not be swallowed as the second half of a pair.
    const Bytes lonelyHigh = cat({{0xFF, 0xFE}, {0x3C, 0xD8}, {'A', 0}});  // D83C, then 'A'
    const Case cases[] = {
        {"little-endian", cat({kUtf16, utf16le(u"Full Title"), kZeroUnit}), u"Full Title"},
        {"big-endian", cat({kUtf16, utf16be(u"Full Title"), kZeroUnit}), u"Full Title"},
        {"little-endian without a byte order mark", cat({kUtf16, utf16le(u"Hi", false), kZeroUnit}), u"Hi"},
        {"big-endian without a byte order mark reads little-endian", cat({kUtf16, utf16be(u"Hi", false)}), u"\u4800\u6900"},
        {"without a terminator", cat({kUtf16, utf16le(u"To the end")}), u"To the end"},
        {"beyond the Latin letters", cat({kUtf16, utf16le(u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u65e5\u672c"), kZeroUnit}),
         u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u65e5\u672c"},
        {"a surrogate pair", cat({kUtf16, utf16be(u"\U0001F3B5!"), kZeroUnit}), u"\U0001F3B5!"},
        {"a high surrogate without its low one", cat({kUtf16, lonelyHigh}), u"\uFFFDA"},
        {"a lone low surrogate", cat({kUtf16, utf16le(u"x"), Bytes{0x00, 0xDC}}), u"x\uFFFD"},
        {"a high surrogate that ends the text", cat({kUtf16, utf16le(u"x"), Bytes{0x00, 0xD8}, kZeroUnit}), u"x\uFFFD"},
        // 41 00 | 00 01: the zero bytes at an odd offset end nothing.
        {"zero bytes at an odd offset", cat({kUtf16, utf16le(u"A\u0100"), kZeroUnit}), u"A\u0100"},
        {"a zero unit after the first string", cat({kUtf16, utf16le(u"One"), kZeroUnit, utf16le(u"Two"), kZeroUnit}), u"One"},
        {"a trailing odd byte", cat({kUtf16, utf16le(u"Odd"), Bytes{'!'}}), u"Odd"},
        {"only a byte order mark", cat({kUtf16, utf16le(u"")}), u""},
        {"nothing after the encoding byte", kUtf16, u""},
    };
    for (const Case& k : cases) {
        const Result r = readFrames({{"TIT2", k.data}});
        EXPECT_EQ(r.error, 0) << k.what;
        EXPECT_EQ(textFrames(r.c->control), (Entries{{u"TIT2", k.value}})) << k.what;
    }
}

TEST(FrameRouting, Utf16DescribedFramesAndPeople) {
    struct Case {
        const char* what;
        Frame frame;
        Entries (*list)(const Tavrix&);
        int error;
        Entries expected;
    };
    // A missing terminator gives an error and an entry with an empty label. For WXXX the rest is
    // then read as an ISO-8859-1 URL: FF FE 68 00 gives the characters FF, FE and 'h' and stops at
    // the zero half of the 'h'. In IPLS, one odd byte behind the last pair starts no new pair and
    // raises nothing, while a person without a terminator is lost and raises the error.
    const Case cases[] = {
        {"TXXX", {"TXXX", cat({kUtf16, utf16le(u"mood"), kZeroUnit, utf16le(u"happy \u263a"), kZeroUnit})}, userTexts,
         0, {{u"mood", u"happy \u263a"}}},
        {"TXXX, each string in its own byte order",
         {"TXXX", cat({kUtf16, utf16be(u"mood"), kZeroUnit, utf16le(u"calm")})}, userTexts, 0, {{u"mood", u"calm"}}},
        {"TXXX with an empty description", {"TXXX", cat({kUtf16, utf16le(u""), kZeroUnit, utf16le(u"v")})}, userTexts,
         0, {{u"", u"v"}}},
        // Without a terminator the description takes the whole text, as in
        // ISO-8859-1: the entry keeps the text as its value, an empty label.
        {"TXXX without a terminator after its description", {"TXXX", cat({kUtf16, utf16le(u"mood")})}, userTexts,
         err::InvalidProcedureCall, {{u"", u"mood"}}},
        {"TXXX whose only zero bytes stand at an odd offset", {"TXXX", cat({kUtf16, utf16le(u"A\u0100")})}, userTexts,
         err::InvalidProcedureCall, {{u"", u"A\u0100"}}},
        // The URL of WXXX is ISO-8859-1 whatever the description's encoding.
        {"WXXX", {"WXXX", cat({kUtf16, utf16le(u"home \u00e9"), kZeroUnit, bytesOf("http://h/"), kZero})}, userLinks, 0,
         {{u"home \u00e9", u"http://h/"}}},
        {"WXXX without a terminator after its description", {"WXXX", cat({kUtf16, utf16le(u"home")})}, userLinks,
         err::InvalidProcedureCall, {{u"", u"\u00ff\u00feh"}}},
        {"IPLS", {"IPLS", cat({kUtf16, utf16le(u"producer"), kZeroUnit, utf16be(u"A. Keel"), kZeroUnit,
                               utf16le(u"mixing"), kZeroUnit, utf16le(u"B. Stern \u00e9"), kZeroUnit})},
         people, 0, {{u"producer", u"A. Keel"}, {u"mixing", u"B. Stern \u00e9"}}},
        {"IPLS with a trailing odd byte", {"IPLS", cat({kUtf16, utf16le(u"a"), kZeroUnit, utf16le(u"b"), kZeroUnit, kZero})},
         people, 0, {{u"a", u"b"}}},
        {"IPLS whose person runs to the end", {"IPLS", cat({kUtf16, utf16le(u"a"), kZeroUnit, utf16le(u"b")})}, people,
         err::InvalidProcedureCall, {{u"a", u""}}},
    };
    for (const Case& k : cases) {
        const Result r = readFrames({k.frame});
        EXPECT_EQ(r.error, k.error) << k.what;
        EXPECT_EQ(k.list(r.c->control), k.expected) << k.what;
    }
}

// Encodings other than 0 and 1 are not decoded: a text frame gets an empty
// value, TXXX, WXXX and IPLS are passed over. The kinds without an encoding
// byte keep their first byte as part of what they store.
TEST(FrameRouting, OtherEncodingBytesOfEveryKind) {
    // The values 2 and 3 are real encodings in ID3v2.4 but not in 2.3; the others lie around the
    // sign bit of a byte and at its upper end.
    for (const int encoding : {0x02, 0x03, 0x04, 0x7F, 0x80, 0xFE, 0xFF}) {
        SCOPED_TRACE(encoding);
        const std::string e(1, static_cast<char>(encoding));
        // The encoding byte's character, as the code page gives it.
        const Text first(1, encoding == 0x80 ? u'\u20AC' : static_cast<char16_t>(encoding));
        // The same byte is put in front of all seven kinds. Passing a frame over counts as no
        // failure, so the error stays 0.
        const Result r = readFrames({{"TIT2", e + "d\0v"s}, {"TXXX", e + "d\0v"s}, {"WXXX", e + "d\0http://u/"s},
                                     {"IPLS", e + "i\0p\0"s}, {"UFID", e + "o\0id"s}, {"WOAR", e + "http://x/"s},
                                     {"MCDI", e + "cd"s}});
        ASSERT_EQ(r.error, 0);
        const Tavrix& t = r.c->control;
        // The text frame still gets its entry, only without a value, so the number of entries
        // matches the number of text frames.
        EXPECT_EQ(textFrames(t), (Entries{{u"TIT2", u""}}));
        EXPECT_EQ(userTexts(t), Entries{});
        EXPECT_EQ(userLinks(t), Entries{});
        EXPECT_EQ(people(t), Entries{});
        EXPECT_EQ(ufids(t), (Entries{{first + u"o", u"id"}}));
        EXPECT_EQ(links(t), (Entries{{u"WOAR", first + u"http://x/"}}));
        EXPECT_EQ(t.MCDI(), first + u"cd");
    }
}

TEST(FrameRouting, InvolvedPeople) {
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        int error;
        Entries people;
    };
    // Strings are taken in pairs, and a pair whose person has no terminator is kept with an empty
    // person: "a", "b", "c" gives a/b and c/"" with an error. Even a frame with only its encoding
    // byte leaves one empty pair. A later IPLS frame replaces the whole list and does not add to
    // it, but one in an undecoded encoding must not clear what the first one left.
    const Case cases[] = {
        {"pairs", {{"IPLS", "\0producer\0first\0mixer\0second\0"s}}, 0, {{u"producer", u"first"}, {u"mixer", u"second"}}},
        {"last person unterminated", {{"IPLS", "\0producer\0first"s}}, err::InvalidProcedureCall, {{u"producer", u""}}},
        {"odd count", {{"IPLS", "\0a\0b\0c\0"s}}, err::InvalidProcedureCall, {{u"a", u"b"}, {u"c", u""}}},
        {"nothing after the encoding", {{"IPLS", "\0"s}}, err::InvalidProcedureCall, {{u"", u""}}},
        {"second frame replaces the first", {{"IPLS", "\0a\0b\0"s}, {"IPLS", "\0c\0d\0"s}}, 0, {{u"c", u"d"}}},
        {"a UTF-16 second frame replaces the first", {{"IPLS", "\0a\0b\0"s}, {"IPLS", cat({kUtf16, utf16le(u"c"),
             kZeroUnit, utf16le(u"d"), kZeroUnit})}}, 0, {{u"c", u"d"}}},
        {"a second frame of another encoding is passed over", {{"IPLS", "\0a\0b\0"s}, {"IPLS", "\3c\0d\0"s}}, 0,
         {{u"a", u"b"}}},
    };
    for (const Case& k : cases) {
        const Result r = readFrames(k.frames);
        EXPECT_EQ(r.error, k.error) << k.what;
        EXPECT_EQ(people(r.c->control), k.people) << k.what;
    }
}

// A frame that cannot be split leaves what it leaves, and costs nothing
// else: the frames after it, the MPEG header and the ID3v1 tag are read, and
// Read raises 5 when it has finished.
TEST(FrameRouting, SplitFailuresLeaveWhatTheyLeaveAndReadGoesOn) {
    struct Case {
        const char* what;
        Frame frame;
        Entries (*list)(const Tavrix&);
        Entries left;
    };
    // What is left depends on the kind. Empty TXXX, WXXX and IPLS frames leave no entry, while an
    // empty text frame or UFID leaves an empty one. Without its zero, the text of TXXX, WXXX or
    // UFID is kept as the value under an empty label.
    const Case cases[] = {
        {"empty text frame", {"TALB", ""}, textFrames, {{u"TIT2", u"before"}, {u"TALB", u""}, {u"TIT3", u"after"}}},
        {"empty TXXX", {"TXXX", ""}, userTexts, {}},
        {"TXXX without a zero", {"TXXX", "\0novalue"s}, userTexts, {{u"", u"novalue"}}},
        {"WXXX without a zero", {"WXXX", "\0http://x"s}, userLinks, {{u"", u"http://x"}}},
        {"empty WXXX", {"WXXX", ""}, userLinks, {}},
        {"UFID without a zero", {"UFID", "owner"}, ufids, {{u"", u"owner"}}},
        {"empty UFID", {"UFID", ""}, ufids, {{u"", u""}}},
        {"empty IPLS", {"IPLS", ""}, people, {}},
    };
    for (const Case& k : cases) {
        // The bad frame stands between two good ones; TIT3 reaches the list only if routing goes
        // on after the failure.
        const Result r = readFrames({{"TIT2", "\0before"s}, k.frame, {"TIT3", "\0after"s}});
        const Tavrix& t = r.c->control;
        EXPECT_EQ(r.error, err::InvalidProcedureCall) << k.what;
        EXPECT_EQ(k.list(t), k.left) << k.what;
        const Entries texts = textFrames(t);
        // Only TIT3 is looked for, since for the text frame case the list also holds the damaged
        // entry.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](auto& e) { return e.first == u"TIT3"; }))
            << k.what << ": later records are routed";
        EXPECT_EQ(t.get_Bitrate(), 128) << k.what << ": the MPEG phase ran";
        EXPECT_EQ(t.get_Song(), u"v1") << k.what << ": the ID3v1 phase ran";
    }
}

}  // namespace
}  // namespace tavrix
