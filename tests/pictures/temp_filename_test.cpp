/*
 * Checks that MakeTempFilename creates an empty file in the temporary directory and returns its
 * path. Each test redirects TMPDIR before it makes a file, so the results can be compared with, or
 * counted in, a directory of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pictures/temp_filename.h"
#include "support/picture_files.h"
#include "support/platform_files.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;

struct PrefixCase {
    const char16_t* imageType;
    const char* nameStart;
};

// The name keeps the ASCII letters and digits of the first three characters.
const PrefixCase kPrefixCases[] = {
    {u"jpeg", "jpe"}, {u"png", "png"}, {u"ps", "ps"}, {u"", ""},
    {u"../x", ""},    {u"a/b", "ab"},  {u"J1-", "J1"}, {u"\u00e9tiquette", "ti"},
};

TEST(MakeTempFilename, NameBeginsWithTheCleanedPrefixInsideTmpdir) {
    test::TmpdirScope tmp;
    TempFiles& temps = test::platformTempFiles();
    for (const auto& c : kPrefixCases) {
        const fs::path path(toUtf8(MakeTempFilename(temps, c.imageType)));
        SCOPED_TRACE(path.string());
        // Both sides are resolved, since one directory can have several spellings through symbolic
        // links.
        EXPECT_EQ(fs::canonical(path.parent_path()), fs::canonical(tmp.path()));
        // Every name starts with an empty nameStart, so for "../x" the directory check above
        // carries the weight.
        EXPECT_TRUE(path.filename().string().starts_with(c.nameStart));
        EXPECT_GT(path.filename().string().size(), std::string(c.nameStart).size());
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(fs::file_size(path), 0u);
    }
}

TEST(MakeTempFilename, EveryCallMakesANewFile) {
    test::TmpdirScope tmp;
    TempFiles& temps = test::platformTempFiles();
    const Text first = MakeTempFilename(temps, u"png");
    const Text second = MakeTempFilename(temps, u"png");
    EXPECT_NE(first, second);
    EXPECT_EQ(tmp.entries().size(), 2u);
}

}  // namespace
}  // namespace tavrix
