// tavrix dispatch, used as a new user would: a short script on standard input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixtures/tag_builder.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using Json = nlohmann::json;

// One process reads the whole script, so each request works on what the earlier ones left behind:
// the mode, the Filename that Read uses, the Artist that comes back after load-form. Replies come
// as one JSON object per line. A property change or an event gets a line of its own, before the Ok
// of the request that caused it.
TEST(DispatchCli, RunsAScriptAsAScriptingHostWould) {
    test::ScratchDir dir;
    const std::string song = dir.file("v24.mp3");
    const std::string form = dir.file("form.json");
    // The zero in front of Title is the text encoding byte of an ID3v2 text frame. The s suffix
    // keeps it, since a plain literal turned into a string would end at that zero and leave the
    // frame empty. The tag is version 2.4, for which Read raises the Error event with ErrNum 100
    // and still replies Ok.
    fixtures::TagBuilder().id3v2(4).frame("TIT2", "\0Title"s).audioFrames(2).writeTo(song);

    // The first line is a comment and gets no reply. Names match in whatever case they are typed
    // and are answered in the control's own spelling: put artist and get ARTIST both reply with
    // Artist. Track accepts the JSON text "12", while 70000 gives error 6. Artist is refused in
    // design mode and accepted after mode run.
    const std::string script =
        "# a control as a form designer places it\n"
        "get Trim\n"
        "put MPEGVersion 2\n"
        "mode design\n"
        "put Artist \"Queen\"\n"
        "put Filename \"" + song + "\"\n"
        "mode run\n"
        "call Read\n"
        "get HaveTag\n"
        "put artist \"Queen\"\n"
        "call DecodeTCON \"(17)Rock\"\n"
        "call TextFrame 1\n"
        "put Track \"12\"\n"
        "put Track 70000\n"
        "putref Picture nothing\n"
        "put PictureID 25\n"
        "save-form " + form + "\n"
        "load-form " + form + "\n"
        "get ARTIST\n"
        "get Picture\n"
        "resize 100 2000\n"
        "frob Artist\n"
        "put Artist Queen\n";
    const test::ProcessResult run = test::runProcess({TAVRIX_CLI, "dispatch"}, script);
    // Failed and malformed requests are reported in the output lines only, so the exit status
    // stays 0 although this script holds several of both.
    ASSERT_EQ(run.status, 0) << run.err;

    // Twenty well-formed requests give these 25 lines, because four property changes and one event
    // each add a line. The last entry shows that resize answers with the size the control takes,
    // 570 by 570, and not with the 100 by 2000 asked for.
    const std::vector<std::string> expected = {
        R"({"Ok": "get Trim", "Value": true})",
        R"({"Number": 393, "Description": "Get not supported at runtime"})",
        R"({"Ok": "mode design", "UserMode": false})",
        R"({"Number": 382, "Description": "Set not supported at runtime"})",
        R"({"PropertyChanged": "Filename"})",
        R"({"Ok": "put Filename"})",
        R"({"Ok": "mode run", "UserMode": true})",
        R"({"Event": "Error", "ErrNum": 100})",
        R"({"Ok": "call Read"})",
        R"({"Ok": "get HaveTag", "Value": 2})",
        R"({"PropertyChanged": "Artist"})",
        R"({"Ok": "put Artist"})",
        R"({"Ok": "call DecodeTCON", "Value": "RockRock", "ByRef": {"Text": ""}})",
        R"({"Number": 9, "Description": "Subscript out of range"})",
        R"({"PropertyChanged": "Track"})",
        R"({"Ok": "put Track"})",
        R"({"Number": 6, "Description": "Overflow"})",
        R"({"Ok": "putref Picture"})",
        R"({"PropertyChanged": "PictureID"})",
        R"({"Ok": "put PictureID"})",
        R"({"Ok": "save-form )" + form + R"("})",
        R"({"Ok": "load-form )" + form + R"("})",
        R"({"Ok": "get Artist", "Value": "Queen"})",
        R"({"Number": 340, "Description": "Control array element doesn't exist"})",
        R"({"Ok": "resize", "Width": 570, "Height": 570})",
    };
    const auto lines = test::linesOf(run.out);
    // The 2 counts the last two requests: frob is no known verb, and Queen without quotes is no
    // JSON value. A wrong count has to end the test here, because the loops below index lines by
    // the size of expected.
    ASSERT_EQ(lines.size(), expected.size() + 2) << run.out;
    // Both sides are parsed before they are compared, so the order of keys and the spacing do not
    // matter.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Json::parse(lines[i]), Json::parse(expected[i])) << "line " << i + 1;
    // Only the presence of the two keys is checked, so the wording of these reasons is left open
    // here.
    for (std::size_t i = expected.size(); i < lines.size(); ++i) {
        const Json malformed = Json::parse(lines[i]);
        EXPECT_TRUE(malformed.contains("Malformed") && malformed.contains("Reason")) << lines[i];
    }
}

// With --design the first request already meets design mode. Filename can be set there and takes
// two lines, the change and the Ok; Song is refused in the third line with 382, as Artist is after
// mode design in the test above.
TEST(DispatchCli, StartsInDesignModeWhenAsked) {
    const test::ProcessResult run =
        test::runProcess({TAVRIX_CLI, "dispatch", "--design"}, "put Filename \"a\"\nput Song \"b\"\n");
    ASSERT_EQ(run.status, 0);
    const auto lines = test::linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(Json::parse(lines[2])["Number"], 382);
    // An option the command does not accept ends it with status 2, unlike a failed request, which
    // leaves the status at 0.
    EXPECT_EQ(test::runProcess({TAVRIX_CLI, "dispatch", "--run"}).status, 2);
}

// Found by fuzzing: a number beyond every JSON number type once ended the host.
TEST(DispatchCli, NumbersNoTypeHoldsAreMalformedAndTheScriptGoesOn) {
    // The first number breaks off as JSON syntax at the bracket. The second is well formed but far
    // beyond the largest double, about 1.8e308. Each must cost one Malformed line and no more, and
    // the get after them shows that the host still reads and Trim is unchanged.
    const test::ProcessResult run =
        test::runProcess({TAVRIX_CLI, "dispatch"}, "put Trim 77777]77e\nput Trim 1e999999\nget Trim\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = test::linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_TRUE(Json::parse(lines[0]).contains("Malformed"));
    EXPECT_TRUE(Json::parse(lines[1]).contains("Malformed"));
    EXPECT_EQ(Json::parse(lines[2]), Json::parse(R"({"Ok": "get Trim", "Value": true})"));
}

TEST(DispatchCli, ARequestWithoutItsArgumentsIsMalformedWithItsUsage) {
    // Each request beside the usage of its verb, as the README lists them.
    const std::pair<const char*, const char*> cases[] = {
        {"get", "usage: get NAME"},
        {"get Song Artist", "usage: get NAME"},
        {"put Song", "usage: put NAME VALUE, the value in JSON"},
        {"putref Picture", "usage: putref NAME PICTUREFILE|empty|nothing"},
        {"call", "usage: call NAME [ARG...]"},
        {"mode later", "usage: mode design|run"},
        {"init now", "usage: init"},
        {"save-form", "usage: save-form FILE"},
        {"load-form", "usage: load-form FILE"},
        {"resize 1", "usage: resize WIDTH HEIGHT, in twips"},
        {"resize -1 5", "usage: resize WIDTH HEIGHT, in twips"},
        {"frob", "unknown request \"frob\"; requests are get, put, putref, call, mode, init, save-form, "
                 "load-form and resize"},
    };
    // The cases go into one script for one process, so the final get also proves that none of them
    // stopped the host.
    std::string script;
    for (const auto& [request, reason] : cases) script += std::string(request) + "\n";
    script += "get Trim\n";
    const test::ProcessResult run = test::runProcess({TAVRIX_CLI, "dispatch"}, script);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = test::linesOf(run.out);
    ASSERT_EQ(lines.size(), std::size(cases) + 1) << run.out;
    // Malformed repeats the request line as it was sent, and Reason must match to the letter, so a
    // reworded usage or a new verb has to be changed in the table too. A negative width is
    // malformed, whereas the 100 in the first test was accepted and adjusted.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Json::parse(lines[i]), (Json{{"Malformed", cases[i].first}, {"Reason", cases[i].second}}));
    EXPECT_EQ(Json::parse(lines.back()), Json::parse(R"({"Ok": "get Trim", "Value": true})"));
}

TEST(TypelibCli, PrintsTheIdl) {
    const test::ProcessResult run = test::runProcess({TAVRIX_CLI, "typelib"});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("library KoratelTavrix3"), std::string::npos);
    EXPECT_NE(run.out.find("importlib(\"stdole2.tlb\");"), std::string::npos);
}

TEST(AboutCli, ClosesOnEnterAndRendersAPicture) {
    // The newline on standard input is the Enter that closes the text form.
    const test::ProcessResult shown = test::runProcess({TAVRIX_CLI, "about"}, "\n");
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("About Tavrix 3.0 beta 2"), std::string::npos);

    test::ScratchDir dir;
    const std::string png = dir.file("about.png");
    ASSERT_EQ(test::runProcess({TAVRIX_CLI, "about", "--png", png}).status, 0);
    const auto bytes = fixtures::readFile(png);
    // In a PNG the 8-byte signature is followed by the IHDR chunk, with the width in bytes 16 to
    // 19 and the height in bytes 20 to 23. The size check must stop the test before those bytes
    // are read.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256.
    const auto big = [&](std::size_t at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    EXPECT_GT(big(16), 229);  // the client area's 3435 twips at 15 a pixel, and the frame
    EXPECT_GT(big(20), 189);
}

}  // namespace
}  // namespace tavrix
