/*
 * Turns an about form into a picture by drawing on a pixel raster: first the window frame, then
 * the client background, then the controls in the order the form lists them, so that a later one
 * paints over an earlier one. The form measures in twips; renderAboutBox converts to pixels once,
 * and the drawing helpers then work in pixels counted from the window's top left corner.
 */
#include "cli/about_raster.h"

#include <algorithm>

#include "cli/text_wrap.h"
#include "drawing/bitmap_font.h"

namespace tavrix {

namespace {

constexpr int kFrame = 3;
constexpr int kTitleBar = 16;

struct Box {
    int x, y, width, height;
};

void drawLabel(Raster& r, const FormControl& c, Box box) {
    // A negative width counts as no columns; without the max, the cast would turn it into a huge
    // unsigned number.
    const auto columns = static_cast<std::size_t>(std::max(box.width / font::kAdvance, 0));
    int y = box.y;
    for (const Text& line : wrapText(c.caption, columns)) {
        // A line that does not fit whole is dropped together with those after it, so text stays
        // inside the box's height.
        if (y + font::kGlyphHeight > box.y + box.height) break;
        font::drawText(r, box.x, y, line, c.foreColour);
        if (c.font.underline)
            r.fillRect(box.x, y + font::kGlyphHeight - 1, font::textWidth(line) - 1, 1, c.foreColour);
        y += font::kLineHeight;
    }
}

void drawButton(Raster& r, const FormControl& c, Box box) {
    r.edge(box.x, box.y, box.width, box.height, colour::kWhite, colour::kBlack);
    r.edge(box.x + 1, box.y + 1, box.width - 2, box.height - 2, colour::kLightGrey, colour::kDarkGrey);
    const ShownCaption shown = shownCaption(c.caption);
    const int x = box.x + (box.width - font::textWidth(shown.text) + 1) / 2;
    const int y = box.y + (box.height - (font::kGlyphHeight - 1)) / 2;
    font::drawText(r, x, y, shown.text, c.foreColour);
    // The access key is an index into the shown text, so its underline starts that many advances
    // to the right of x.
    if (shown.accessKey != Text::npos)
        r.fillRect(x + static_cast<int>(shown.accessKey) * font::kAdvance, y + font::kGlyphHeight - 1,
                   font::kGlyphWidth, 1, c.foreColour);
}

void drawFrame(Raster& r, const AboutForm& form) {
    const int w = r.width(), h = r.height();
    r.edge(0, 0, w, h, colour::kLightGrey, colour::kBlack);
    r.edge(1, 1, w - 2, h - 2, colour::kWhite, colour::kDarkGrey);
    r.fillRect(kFrame, kFrame, w - 2 * kFrame, kTitleBar - 1, colour::kNavy);
    font::drawText(r, kFrame + 3, kFrame + 3, form.caption, colour::kWhite);
    // The close box, the title bar's only button.
    const int size = kTitleBar - 5;
    // With a frame of 3 and a title bar of 16 the close box is 11 wide and starts at w - 16, which
    // leaves 2 pixels of title bar to its right.
    const int x = w - kFrame - size - 2, y = kFrame + 2;
    r.fillRect(x, y, size, size - 1, colour::kLightGrey);
    r.edge(x, y, size, size - 1, colour::kWhite, colour::kBlack);
    font::drawText(r, x + (size - font::kGlyphWidth) / 2, y, u"x", colour::kBlack);
}

}  // namespace

PictureRef renderAboutBox(const AboutForm& form, int twipsPerPixel) {
    // Whole pixels, the remainder dropped: at 15 twips a pixel, 100 twips give 6.
    const auto px = [twipsPerPixel](Twips t) { return t / twipsPerPixel; };
    const int clientWidth = px(form.clientWidth), clientHeight = px(form.clientHeight);
    Raster r(clientWidth + 2 * kFrame, clientHeight + 2 * kFrame + kTitleBar, colour::kLightGrey);
    drawFrame(r, form);
    const int originX = kFrame, originY = kFrame + kTitleBar;
    r.fillRect(originX, originY, clientWidth, clientHeight, form.backColour);
    for (const FormControl& c : form.controls) {
        const Box box{originX + px(c.left), originY + px(c.top), px(c.width), px(c.height)};
        switch (c.kind) {
            case FormControlKind::PictureBox:
                if (c.picture) r.drawPicture(*c.picture, box.x, box.y);
                break;
            case FormControlKind::Label:
            case FormControlKind::LinkLabel: drawLabel(r, c, box); break;
            case FormControlKind::CommandButton: drawButton(r, c, box); break;
        }
    }
    return r.toPicture();
}

}  // namespace tavrix
