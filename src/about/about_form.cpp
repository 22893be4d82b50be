/*
 * Describes the About box as data: makeAboutForm fills a form with five controls, each started by
 * place and then given its own font, picture or action. Nothing is drawn or shown here. Positions
 * are in twips, 15 to a pixel at 96 dpi. shownCaption stands apart from this and turns a caption
 * with & marks, such as that of the OK button, into the text to display.
 */
#include "about/about_form.h"

#include "base/runtime_error.h"
#include "platform/host_ui.h"

namespace tavrix {

namespace {

constexpr std::string_view kProduct = "Koratel Tavrix 3.0 beta 2";
constexpr std::string_view kCopyright = "Copyright (C) 2026 Koratel";
constexpr LabelFont kVerdana{"Verdana", 8.25, false};
constexpr LabelFont kVerdanaUnderlined{"Verdana", 8.25, true};

Text description() {
    // The run of blanks pushes the notice onto the label's second line.
    return ascii(kProduct) + Text(15, u' ') + ascii(kCopyright);
}

Text aboutText() {
    return ascii(kProduct) +
           u" is a freeware ID3v1.1 reader/writer, a ID3v2 reader and a MPEG-info reader. See readme.txt and "
           u"website for more info.";
}

struct Place {
    Twips left, top, width, height;
};

// Sets only what all the controls have in common; font, colour, picture and actions keep their
// defaults until the caller changes them.
FormControl place(std::string_view name, FormControlKind kind, Place at, int tabIndex, Text caption) {
    FormControl c;
    c.name = name;
    c.kind = kind;
    c.left = at.left;
    c.top = at.top;
    c.width = at.width;
    c.height = at.height;
    c.tabIndex = tabIndex;
    c.caption = std::move(caption);
    return c;
}

}  // namespace

AboutForm makeAboutForm(UrlOpener& urls) {
    AboutForm form;
    form.caption = u"About Tavrix 3.0 beta 2";
    form.clientWidth = 3435;
    form.clientHeight = 2835;

    // 2550 by 510 twips is 170 by 34 pixels at 15 twips each, exactly the size of the logo.
    FormControl logo = place("Picture1", FormControlKind::PictureBox, {450, 165, 2550, 510}, 0, {});
    logo.picture = aboutLogo();
    logo.altText = ascii(kProduct);

    FormControl lblDescription = place("lblDescription", FormControlKind::Label, {60, 960, 3240, 450}, 3, description());
    lblDescription.font = kVerdana;

    FormControl label1 = place("Label1", FormControlKind::Label, {75, 1500, 3240, 795}, 1, aboutText());

    FormControl lblWeb = place("lblWeb", FormControlKind::LinkLabel, {75, 2400, 1545, 240}, 4, ascii(kMakerHostName));
    lblWeb.foreColour = colour::kBlue;
    lblWeb.font = kVerdanaUnderlined;
    lblWeb.mousePointer = &handCursor();
    // Holds urls by reference, so the opener must outlive the form and its copies.
    lblWeb.onClick = [&urls] { urls.open(ascii(kMakerWebAddress)); };

    FormControl cmdOK = place("cmdOK", FormControlKind::CommandButton, {2340, 2400, 1035, 375}, 2, u"&OK");
    cmdOK.closesForm = true;

    form.controls = {std::move(logo), std::move(lblDescription), std::move(label1), std::move(lblWeb),
                     std::move(cmdOK)};
    return form;
}

// A single & marks the next character as the access key, and && shows one &: "Save && E&xit" gives
// "Save & Exit" with the key at 8. With several marks the last one wins.
ShownCaption shownCaption(const Text& caption) {
    ShownCaption shown{{}, Text::npos};
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // An & at the very end has nothing to mark and is shown as it is.
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != u'&') shown.accessKey = shown.text.size();
        }
        shown.text += caption[i];
    }
    return shown;
}

}  // namespace tavrix
