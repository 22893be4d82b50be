// The About box as the command-line host draws it: its labels wrapped at
// their blanks, the whole box at 15 twips a pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include "about/about_form.h"
#include "cli/about_raster.h"
#include "cli/text_wrap.h"
#include "support/fake_platform.h"

namespace tavrix {
namespace {

TEST(AboutBox, LabelsWrapAtTheirBlanks) {
    const std::vector<Text> description =
        wrapText(u"Koratel Tavrix 3.0 beta 2" + Text(15, u' ') + u"Copyright (C) 2026 Koratel", 36);
    EXPECT_EQ(description, (std::vector<Text>{u"Koratel Tavrix 3.0 beta 2", u"Copyright (C) 2026 Koratel"}));
    EXPECT_EQ(wrapText(u"a bb  ccc", 4), (std::vector<Text>{u"a bb", u"ccc"}));
    EXPECT_EQ(wrapText(u"abcdefgh", 3), (std::vector<Text>{u"abc", u"def", u"gh"}));
    EXPECT_EQ(wrapText(u"  lead", 10), std::vector<Text>{u"lead"});
}

TEST(AboutBox, RendersAt15TwipsPerPixel) {
    test::RecordingUrlOpener urls;
    const AboutForm form = makeAboutForm(urls);
    const PictureRef rendered = renderAboutBox(form, 15);
    const Picture& box = *rendered;
    // The client area, 229 x 189 pixels, in a frame with a title bar.
    EXPECT_GT(box.widthPixels(), 229);
    EXPECT_LT(box.widthPixels(), 229 + 12);
    EXPECT_GT(box.heightPixels(), 189 + 10);
    EXPECT_LT(box.heightPixels(), 189 + 30);
    // The logo sits at 450, 165 twips: its first pixels are drawn there.
    const int frame = (box.widthPixels() - 229) / 2;
    const int titleBar = box.heightPixels() - 189 - 2 * frame;
    const auto& px = box.rgbaPixels();
    const auto& logo = form.control("Picture1").picture->rgbaPixels();
    const std::size_t at = ((static_cast<std::size_t>(frame + titleBar + 11) * box.widthPixels()) + frame + 30) * 4;
    EXPECT_TRUE(std::equal(logo.begin(), logo.begin() + 170 * 4, px.begin() + static_cast<std::ptrdiff_t>(at)));
}

}  // namespace
}  // namespace tavrix
