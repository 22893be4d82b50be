// An ID3v1 text field ends at its first zero byte; with Trim it then loses
// its leading and trailing spaces, nothing inside.
#include <gtest/gtest.h>

#include <string>

#include "control/tavrix.h"
#include "fixtures/tag_builder.h"
#include "support/fake_platform.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;

TEST(Id3v1FieldBytes, TheFirstZeroByteEndsTheFieldThenTrimTakesTheSpaces) {
    struct Case {
        std::string field;  // the 30 bytes of the title, NUL-filled behind what is given
        bool trim;
        Text song;
    };
    const std::string spaced = "  Name" + std::string(24, ' ');
    const Case cases[] = {
        {"Name", true, u"Name"},
        {"\0\0Name"s, false, u""},
        {"Na\0me"s, true, u"Na"},
        {"Title\0of an older, longer title"s, false, u"Title"},
        {spaced, true, u"Name"},
        {spaced, false, fromUtf8(spaced)},
        {"Name  \0  "s, true, u"Name"},
        {"Name  \0  "s, false, u"Name  "},
        {"\0 Name "s, true, u""},
        {" \0Name"s, true, u""},
        {" \0Name"s, false, u" "},
        {std::string(30, ' '), true, u""},
        {std::string(30, ' '), false, Text(30, u' ')},
        {"\x80uro \xE9t\xE9", true, u"\u20ACuro \u00E9t\u00E9"},  // through the code page
    };
    test::ScratchDir dir;
    test::FakePlatform platform;
    Tavrix c(platform.platform);
    c.InitProperties();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        fixtures::TagBuilder().audioFrames(2).id3v1({k.field, " Artist ", "Album", " 99 ", " Note ", 4, 17})
            .writeTo(dir.file("song.mp3"));
        c.put_Trim(toVBool(k.trim));
        c.put_Filename(fromUtf8(dir.file("song.mp3")));
        c.Read();
        EXPECT_EQ(c.get_Song(), k.song);
        EXPECT_EQ(c.get_Artist(), k.trim ? u"Artist" : u" Artist ");
        EXPECT_EQ(c.get_Year(), k.trim ? u"99" : u" 99 ");
        EXPECT_EQ(c.get_Comment(), k.trim ? u"Note" : u" Note ");
        EXPECT_EQ(c.get_Genre(), u"Rock");
    }
}

}  // namespace
}  // namespace tavrix
