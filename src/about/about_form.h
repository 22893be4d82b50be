#pragma once
// The About box, frmAbout, as data that a host's user interface renders: the
// window, its controls in twips, their texts and looks, and what a click on
// each of them does.
#include <array>
#include <span>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "automation/text.h"
#include "pictures/picture.h"
#include "pictures/raster.h"

namespace tavrix {

class UrlOpener;

using Twips = std::int32_t;

enum class FormBorder { FixedToolWindow };  // not resizable; a small title bar with only a close box
enum class StartPosition { CenterScreen };
enum class FormControlKind { PictureBox, Label, LinkLabel, CommandButton };

struct LabelFont {
    std::string_view face;  // empty: the host's default dialog font
    double points = 0;
    bool underline = false;
};

// A mouse pointer: 'X' black, 'o' white, '.' transparent.
struct CursorImage {
    int width;
    int height;
    int colours;
    int hotSpotX;
    int hotSpotY;
    std::span<const std::string_view> rows;
};

struct FormControl {
    std::string_view name;
    FormControlKind kind = FormControlKind::Label;
    Twips left = 0, top = 0, width = 0, height = 0;
    int tabIndex = 0;
    Text caption;  // a '&' marks the access key of a button
    Rgb foreColour = colour::kBlack;
    LabelFont font;
    PictureRef picture;  // picture boxes: they take the size of their picture
    Text altText;        // what the picture shows, for hosts that show no pictures
    bool border = false;
    const CursorImage* mousePointer = nullptr;  // null: the host's arrow
    // What a click does; a click on a control that closes the form also ends it.
    std::function<void()> onClick;
    bool closesForm = false;
};

struct AboutForm {
    Text caption;
    FormBorder border = FormBorder::FixedToolWindow;
    bool minButton = false;
    bool maxButton = false;
    bool showInTaskbar = false;
    StartPosition startPosition = StartPosition::CenterScreen;
    Twips clientWidth = 0;
    Twips clientHeight = 0;
    Rgb backColour = colour::kLightGrey;
    std::vector<FormControl> controls;  // from top to bottom

    const FormControl& control(std::string_view name) const;
};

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
