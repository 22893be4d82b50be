#include <gtest/gtest.h>

#include "linux/native_names.h"

namespace tavrix::linux_platform {
namespace {

// Every byte string comes back unchanged, and valid UTF-8 decodes as UTF-8.
TEST(NativeNames, EveryNameSurvivesTheRoundTripAndUtf8StaysUtf8) {
    struct Case {
        std::string bytes;
        Text text;
    };
    const Case cases[] = {
        {"song.mp3", u"song.mp3"},
        {"caf\xC3\xA9.mp3", u"caf\u00E9.mp3"},
        {"\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
        {"caf\xE9.mp3", u"caf\xDCE9.mp3"},                     // Latin-1, not UTF-8
        {"\xC0\xAF", u"\xDCC0\xDCAF"},                          // an overlong '/'
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},                // an encoded surrogate
        {"\xE2\x82", u"\xDCE2\xDC82"},                          // cut short
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},      // beyond U+10FFFF
        {"\xFF\xF0\x9F\x8E\xB5\x80", u"\xDCFF\U0001F3B5\xDC80"},  // escapes around a pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textOfNativeName(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(nativeNameOf(c.text), c.bytes) << c.bytes;
    }
    // A lone surrogate no name decodes to has no byte of its own.
    EXPECT_EQ(nativeNameOf(u"a\xD800z"), "a\xEF\xBF\xBDz");
}

}  // namespace
}  // namespace tavrix::linux_platform
