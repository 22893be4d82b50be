// The About box: its layout as data, ShowAbout through the host, the link.
#include <gtest/gtest.h>

#include <algorithm>

#include "about/about_form.h"
#include "automation/tavrix_dispatch.h"
#include "control/tavrix.h"
#include "support/fake_platform.h"

namespace tavrix {
namespace {

// Compares the form with a fixed table, control by control, so a change of position, size, order
// or tab index shows up here.
TEST(AboutBox, FormHoldsItsLayoutInTwips) {
    test::RecordingUrlOpener urls;
    const AboutForm form = makeAboutForm(urls);
    EXPECT_EQ(form.caption, u"About Tavrix 3.0 beta 2");
    EXPECT_EQ(form.border, FormBorder::FixedToolWindow);
    EXPECT_FALSE(form.minButton || form.maxButton || form.showInTaskbar);
    EXPECT_EQ(form.startPosition, StartPosition::CenterScreen);
    // At 96 dots per inch a pixel is 15 twips, so the client area is 229 by 189 pixels.
    EXPECT_EQ(form.clientWidth, 3435);
    EXPECT_EQ(form.clientHeight, 2835);

    struct Expected {
        const char* name;
        FormControlKind kind;
        Twips left, top, width, height;
        int tabIndex;
    };
    // Rows follow the order of form.controls, which differs from the tab order: by tabIndex it
    // runs Picture1, Label1, cmdOK, lblDescription, lblWeb.
    const Expected expected[] = {
        {"Picture1", FormControlKind::PictureBox, 450, 165, 2550, 510, 0},
        {"lblDescription", FormControlKind::Label, 60, 960, 3240, 450, 3},
        {"Label1", FormControlKind::Label, 75, 1500, 3240, 795, 1},
        {"lblWeb", FormControlKind::LinkLabel, 75, 2400, 1545, 240, 4},
        {"cmdOK", FormControlKind::CommandButton, 2340, 2400, 1035, 375, 2},
    };
    // An assertion rather than an expectation, because the loop indexes form.controls by the
    // table's length and would run past a shorter list.
    ASSERT_EQ(form.controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FormControl& c = form.controls[i];
        // Adds the control's name to any failure in this turn of the loop, which would otherwise
        // show only the differing values.
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(c.name, expected[i].name);
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_EQ(c.left, expected[i].left);
        EXPECT_EQ(c.top, expected[i].top);
        EXPECT_EQ(c.width, expected[i].width);
        EXPECT_EQ(c.height, expected[i].height);
        EXPECT_EQ(c.tabIndex, expected[i].tabIndex);
    }
}

TEST(AboutBox, TextsLogoAndCursor) {
    test::RecordingUrlOpener urls;
    const AboutForm form = makeAboutForm(urls);
    EXPECT_EQ(form.control("lblDescription").caption,
              u"Koratel Tavrix 3.0 beta 2" + Text(15, u' ') + u"Copyright (C) 2026 Koratel");
    EXPECT_EQ(form.control("lblDescription").font.name, "Verdana");
    EXPECT_EQ(form.control("Label1").caption,
              u"Koratel Tavrix 3.0 beta 2 is a freeware ID3v1.1 reader/writer, a ID3v2 reader and a MPEG-info "
              u"reader. See readme.txt and website for more info.");
    EXPECT_EQ(form.control("Label1").font.name, "");  // the host's dialog font
    const FormControl& web = form.control("lblWeb");
    EXPECT_EQ(web.foreColour, (Rgb{0, 0, 255}));
    EXPECT_TRUE(web.font.underline);
    EXPECT_DOUBLE_EQ(web.font.points, 8.25);
    EXPECT_EQ(toUtf8(web.caption), kMakerHostName);
    // The link shows the host name but opens the full address; this keeps the two from naming
    // different sites.
    EXPECT_NE(kMakerWebAddress.find(kMakerHostName), std::string_view::npos);
    EXPECT_EQ(form.control("cmdOK").caption, u"&OK");
    EXPECT_TRUE(form.control("cmdOK").closesForm);
    // The ampersand marks the access key and is not shown. Position 0 is the O in the remaining
    // text, not in the caption as written.
    EXPECT_EQ(shownCaption(u"&OK").text, u"OK");
    EXPECT_EQ(shownCaption(u"&OK").accessKey, 0u);

    // 170 by 34 pixels is the size of Picture1 at 15 twips a pixel: 2550 / 15 and 510 / 15.
    const Picture& logo = *form.control("Picture1").picture;
    EXPECT_EQ(logo.widthPixels(), 170);
    EXPECT_EQ(logo.heightPixels(), 34);
    // Byte 0 is the red value of the top left pixel.
    EXPECT_EQ(logo.rgbaPixels()[0], 192);  // light grey behind the blue

    const CursorImage* hand = web.mousePointer;
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->width, 32);
    EXPECT_EQ(hand->height, 32);
    EXPECT_EQ(hand->colours, 16);
    // Stops the test if rows are missing, since rows 0 and 1 are indexed below.
    ASSERT_EQ(hand->rows.size(), 32u);
    EXPECT_EQ(hand->hotSpotX, 7);
    EXPECT_EQ(hand->hotSpotY, 0);
    // The hot spot is the outline at the tip of the finger: nothing above it.
    EXPECT_EQ(hand->rows[0][7], 'X');
    // Columns 6 to 9 of the second row: outline at 6 and 9 with fill between, so the finger widens
    // directly below the hot spot in column 7.
    EXPECT_EQ(hand->rows[1].substr(6, 4), "XooX");
    for (std::string_view row : hand->rows) EXPECT_EQ(row.size(), 32u);
}

// The callback plays the person at the box and runs inside ShowAbout, so it can see the box open;
// after the call returns, the count of open boxes must be back at 0. A second call must show
// another form.
TEST(AboutBox, ShowAboutReturnsWhenTheBoxClosesAndOpensAFreshOne) {
    test::FakePlatform test;
    Tavrix control(test.platform);
    control.InitProperties();
    // Kept to prove that showing the box twice leaves the control's properties alone.
    const Text artistBefore = control.get_Artist();
    int clicksOnLink = 0;
    // Set once, it serves both showings. Three clicks in each make the six opened addresses
    // expected below.
    test.ui.user = [&](const AboutForm& form) {
        EXPECT_EQ(test.ui.open, 1);  // ShowAbout waits while the box is open
        for (int i = 0; i < 3; ++i) {
            form.control("lblWeb").onClick();  // the box stays open
            ++clicksOnLink;
        }
        EXPECT_TRUE(form.control("cmdOK").closesForm);
    };
    control.ShowAbout();
    EXPECT_EQ(test.ui.open, 0);
    control.ShowAbout();
    ASSERT_EQ(test.ui.shown.size(), 2u);
    EXPECT_EQ(test.urls.opened, std::vector<std::string>(6, std::string(kMakerWebAddress)));
    EXPECT_EQ(clicksOnLink, 6);
    EXPECT_EQ(control.get_Artist(), artistBefore);
}

// Opens the box through the dispatch interface instead of calling ShowAbout directly, as an
// automation host would.
TEST(AboutBox, TheAboutBoxDispatchIdOpensIt) {
    test::FakePlatform test;
    Tavrix control(test.platform);
    TavrixDispatch dispatch(control);
    int shown = 0;
    test.ui.user = [&](const AboutForm& form) {
        ++shown;
        EXPECT_EQ(form.caption, u"About Tavrix 3.0 beta 2");
    };
    // The standard about-box ID is how a container's property browser opens it.
    EXPECT_TRUE(dispatch.invoke(typelib::kDispIdAboutBox, InvokeMethod, {}).ok());
    // The caption check sits in the callback and would pass unnoticed if the box never opened; the
    // count rules that out, and a double opening too.
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace tavrix
