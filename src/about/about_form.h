#pragma once
// The About box, frmAbout: its window, controls, texts and looks.
#include <string_view>

#include "base/text.h"
#include "platform/form.h"

namespace tavrix {

class UrlOpener;

inline constexpr std::string_view kMakerWebAddress = "https://koratel.example/tavrix";
inline constexpr std::string_view kMakerHostName = "koratel.example";

// A new About box in its starting state; its link opens the maker's page
// through urls.
AboutForm makeAboutForm(UrlOpener& urls);

// The product logo on the box: 170 x 34 pixels.
PictureRef aboutLogo();

// The hand that points at the link: 32 x 32 pixels, 16 colours.
const CursorImage& handCursor();

// The caption of a button as shown, and the index of its access key in it
// (npos for none): "&OK" shows "OK" with the key at 0.
struct ShownCaption {
    Text text;
    std::size_t accessKey;
};
ShownCaption shownCaption(const Text& caption);

}  // namespace tavrix
