// Save replaces a tag only where the last 128 bytes begin with the three
// bytes "TAG"; any other start, however close, is audio, and the tag goes
// after it.
#include <gtest/gtest.h>

#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::Bytes;
using test::ControlOnDisk;
using test::ScratchDir;

TEST(SaveMarker, OnlyTheThreeBytesTAGAreAnOldTag) {
    struct Case {
        const char* marker;  // the first three of the last 128 bytes
        bool replaced;
    };
    const Case cases[] = {
        {"TAX", false}, {"TA\0", false}, {"TXG", false}, {"XAG", false}, {"tag", false}, {"TAg", false},
        {"TAG", true},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        // 4,096 bytes of no particular pattern, the marker at 3,968.
        Bytes original(4096);
        for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 7 + 3);
        std::copy(k.marker, k.marker + 3, original.begin() + 3968);
        const auto path = dir.write("marker.mp3", original);
        ControlOnDisk c;
        c.control.put_Filename(fromUtf8(path));
        c.control.put_Song(u"New");
        c.control.Save();

        const Bytes after = fixtures::readFile(path);
        const std::size_t kept = k.replaced ? 3968 : 4096;
        ASSERT_EQ(after.size(), k.replaced ? 4096u : 4224u) << k.marker;
        EXPECT_TRUE(std::equal(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(kept), after.begin()))
            << k.marker << ": the bytes before the new tag stay as they were";
        EXPECT_EQ(std::string(after.end() - 128, after.end() - 122), std::string("TAGNew", 6)) << k.marker;
    }
}

}  // namespace
}  // namespace tavrix
