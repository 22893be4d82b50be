#pragma once
// A modal form as data that a host's user interface shows: the window, its
// controls in twips, their texts and looks, and what a click on each does.
// The control's About box is one.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/colour.h"
#include "base/picture.h"
#include "base/runtime_error.h"
#include "base/text.h"

namespace tavrix {

using Twips = std::int32_t;

enum class FormBorder { FixedToolWindow };  // not resizable; a small title bar with only a close box
enum class StartPosition { CenterScreen };
enum class FormControlKind { PictureBox, Label, LinkLabel, CommandButton };

struct LabelFont {
    std::string_view name;  // empty: the host's default dialog font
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
    PictureRef picture;  // of a picture box, which is as large as its picture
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

    const FormControl& control(std::string_view name) const {
        for (const FormControl& c : controls)
            if (c.name == name) return c;
        raise(err::ControlArrayElementMissing);
    }
};

}  // namespace tavrix
