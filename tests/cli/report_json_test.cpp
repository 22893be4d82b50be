// The command's JSON line is written from the report's value by hand; the
// JSON library that wrote it before is the reference for every character.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/report_text.h"

namespace tavrix::cli {
namespace {

using Json = nlohmann::ordered_json;

// The line as the JSON library makes it of the same report.
std::string libraryLine(const FileReport& r) {
    // An ordered_json keeps keys in the order they are first assigned, so the order of the
    // statements below is the key order the line must have. Moving one of them changes what the
    // test demands.
    Json j;
    j["Filename"] = r.filename;
    j["HaveTag"] = r.haveTag;
    // The pairs hold pointers, so the texts are not copied into the list. Only the first entry
    // names std::pair; the others take their type from it.
    for (const auto& [key, value] : {std::pair{"Song", &r.song}, {"Artist", &r.artist}, {"Album", &r.album},
                                     {"Year", &r.year}, {"Comment", &r.comment}, {"Genre", &r.genre}})
        j[key] = *value;
    for (const auto& [key, value] : {std::pair{"Track", r.track}, {"MPEGVersion", r.mpegVersion}, {"Layer", r.layer},
                                     {"Bitrate", r.bitrate}, {"Frequency", r.frequency}, {"Mode", r.mode}})
        j[key] = value;
    j["Copyright"] = r.copyright;
    j["Original"] = r.original;
    j["PrivateBit"] = r.privateBit;
    j["Emphasis"] = r.emphasis;
    j["Length"] = r.length;
    j["Trim"] = r.trim;
    for (const auto& [key, list] :
         {std::pair{"TextFrames", &r.textFrames}, {"UDTextFrames", &r.udTextFrames}, {"UFIDFrames", &r.ufidFrames},
          {"LinkFrames", &r.linkFrames}, {"UDLinkFrames", &r.udLinkFrames},
          {"InvolvedPeopleList", &r.involvedPeopleList}}) {
        // Set before the loop so that an empty list still appears as []; otherwise its key would
        // be missing.
        j[key] = Json::array();
        for (const ReportFrame& e : *list) j[key].push_back({{"Label", e.label}, {"Value", e.value}});
    }
    j["MCDI"] = r.mcdi;
    j["Pictures"] = Json::array();
    for (const ReportPicture& p : r.pictures)
        j["Pictures"].push_back({{"PictureID", p.pictureId}, {"Description", p.description}, {"Type", p.type},
                                 {"Width", p.width}, {"Height", p.height}});
    j["Messages"] = r.messages;
    j["Events"] = r.events;
    // These two keys are written only when the report has a value for them, and they come last.
    if (r.stopped) j["Stopped"] = *r.stopped;
    if (r.error)
        j["Error"] = {{"Number", r.error->number}, {"Description", r.error->description}, {"Detail", r.error->detail}};
    // An indent of -1 keeps everything on one line, false leaves characters beyond ASCII as UTF-8,
    // and replace turns bytes that are not UTF-8 into U+FFFD, where the default would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Every byte below 0x80 and a few beyond, in every place a text goes.
std::string everyCharacter() {
    // Starts at zero, so the text holds a zero byte, the control characters, the quote and the
    // backslash. The tail adds UTF-8 sequences of two, three and four bytes.
    std::string s;
    for (int c = 0; c < 0x80; ++c) s += static_cast<char>(c);
    return s + "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5 \"quoted\" back\\slash";
}

TEST(ReportJson, TheLineIsTheJsonLibrarysForEveryCharacterAndKey) {
    const std::string text = everyCharacter();
    // Mixes the text of every character with plain and empty ones, and includes a negative number
    // and both values of the flags.
    FileReport r{.filename = "/music/" + text, .haveTag = 3, .song = text, .artist = "A", .album = "",
                 .year = "1999", .comment = text, .genre = "Rock", .track = -7, .mpegVersion = 1, .layer = 3,
                 .bitrate = 128, .frequency = 44100, .mode = 1, .copyright = true, .original = false,
                 .privateBit = true, .emphasis = 2, .length = 32767, .trim = false};
    r.textFrames = {{"TIT2", text}, {"TPE1", ""}};
    r.udTextFrames = {{text, "v"}};
    r.involvedPeopleList = {{"producer", "A. Keel"}};
    // The length is given because of the zero byte in the middle; without it the string would end
    // after two bytes.
    r.mcdi = std::string("\x01\x02\0\xC3\xBF", 5);
    // The second picture leaves type, width and height at their defaults, which have to be written
    // as well.
    r.pictures = {{.pictureId = 3, .description = text, .type = 1, .width = 24, .height = 16},
                  {.pictureId = 20, .description = "d"}};
    r.messages = {text, "second"};
    r.events = {100, 101};
    for (const bool failed : {false, true}) {
        // Each pass sets one of the two optional values, so both are cleared first; otherwise the
        // second pass would still carry Stopped beside Error.
        r.stopped.reset();
        r.error.reset();
        if (failed)
            r.error = ReportError{481, "Invalid picture", "bytes that are no UTF-8: \xFF\xFE end"};
        else
            r.stopped = "ID3v2.4 tag: " + text;
        EXPECT_EQ(jsonLine(r), libraryLine(r));
    }
    EXPECT_EQ(jsonLine(FileReport{}), libraryLine(FileReport{})) << "a report with nothing in it";
}

TEST(ReportJson, OptionalFieldsStandBesideTheirsInBase64) {
    // The name as text has U+FFFD (EF BF BD) where the real name has the single byte E9. Only
    // filenameBytes keeps that byte, so the file can still be identified.
    FileReport r{.filename = "caf\xEF\xBF\xBD.mp3", .filenameBytes = std::string("caf\xE9.mp3")};
    r.pictures = {{.pictureId = 3, .description = "front", .type = 1, .width = 2, .height = 1,
                   .mimeType = "image/png", .data = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0}}};
    // Parsed into the ordered type on purpose: the plain json type sorts its keys and would hide
    // the order checked below.
    const Json line = Json::parse(jsonLine(r));
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], "Filename");
    EXPECT_EQ(keys[1], "FilenameBytes");
    EXPECT_EQ(keys[2], "HaveTag");
    // base64 of the bytes, as Python's base64.b64encode gives them.
    EXPECT_EQ(line["FilenameBytes"], "Y2Fm6S5tcDM=");
    // Compared as text, so the key order counts too. The five bytes of data, the last of them
    // zero, become eight base64 characters with one "=" as padding.
    EXPECT_EQ(line["Pictures"][0].dump(),
              R"({"PictureID":3,"Description":"front","Type":1,"Width":2,"Height":1,"MimeType":"image/png","Data":"iVBORwA="})");
}

}  // namespace
}  // namespace tavrix::cli
