/*
 * Draws an AboutForm as lines of text for a terminal. Form and control measures in twips are
 * turned into character cells, each control is written into a Grid, and the finished rows get a
 * border, a title bar and a line of key hints. Controls are drawn in list order, so a later one
 * overwrites an earlier one where they overlap.
 */
#include "cli/terminal_form.h"

#include <algorithm>

#include "cli/text_wrap.h"

namespace tavrix::cli {

namespace {


// A grid of cells, each holding one character and whether it is styled.
struct Cell {
    char16_t ch = u' ';
    // Compared by address in Grid::line, so cells of one style should share the same constant.
    const char* style = nullptr;  // an ANSI style, or none
};

// Cells are stored row after row, at index row * columns + column. The column count must be above
// zero, because rows() divides by it.
class Grid {
public:
    Grid(int columns, int rows) : columns_(columns), cells_(static_cast<std::size_t>(columns) * rows) {}
    // Clips each character by itself and never wraps: text put at column -2 shows from its third
    // character on.
    void put(int column, int row, std::u16string_view text, const char* style = nullptr) {
        for (char16_t c : text) {
            if (column >= 0 && column < columns_ && row >= 0 && row < rows())
                cells_[static_cast<std::size_t>(row) * columns_ + column] = {c, style};
            ++column;
        }
    }
    int columns() const { return columns_; }
    int rows() const { return static_cast<int>(cells_.size()) / columns_; }
    std::string line(int row, bool ansi) const {
        std::string out;
        const char* current = nullptr;
        for (int c = 0; c < columns_; ++c) {
            const Cell& cell = cells_[static_cast<std::size_t>(row) * columns_ + c];
            // Escapes are written only where the style changes. The reset comes first so that
            // styles do not add up, and the one after the loop keeps the style off the border.
            if (ansi && cell.style != current) {
                out += "\x1b[0m";
                if (cell.style) out += cell.style;
                current = cell.style;
            }
            out += toUtf8(std::u16string_view(&cell.ch, 1));
        }
        if (ansi && current) out += "\x1b[0m";
        return out;
    }

private:
    int columns_;
    std::vector<Cell> cells_;
};

constexpr const char* kLinkStyle = "\x1b[4;34m";
constexpr const char* kLogoStyle = "\x1b[1;34m";

// Rounds to the nearest cell, for the size of the form only. Control positions and sizes are cut
// down instead: 2.6 cells give 3 here but 2 there.
int cellsAcross(Twips t) { return static_cast<int>((t + kCellWidthTwips / 2) / kCellWidthTwips); }
int cellsDown(Twips t) { return static_cast<int>((t + kCellHeightTwips / 2) / kCellHeightTwips); }

void putLabel(Grid& grid, const FormControl& c, int column, int row, const char* style) {
    const int columns = static_cast<int>(c.width / kCellWidthTwips);
    // A label lower than one cell still gets a row; wrapped lines beyond its height are dropped.
    const int rows = std::max(1, static_cast<int>(c.height / kCellHeightTwips));
    const auto lines = wrapText(c.caption, static_cast<std::size_t>(std::max(columns, 1)));
    for (int i = 0; i < rows && i < static_cast<int>(lines.size()); ++i) grid.put(column, row + i, lines[i], style);
}

void putButton(Grid& grid, const FormControl& c, int column, int row) {
    // At least 4 cells, which leaves two between the brackets.
    const int width = std::max(4, static_cast<int>(c.width / kCellWidthTwips));
    const ShownCaption shown = shownCaption(c.caption);
    const int inner = width - 2;
    const int padLeft = std::max(0, (inner - static_cast<int>(shown.text.size())) / 2);
    // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap in
    // the inlined insert of u"[" + Text(...) at -O2 and above.
    Text button(1, u'[');
    button.append(static_cast<std::size_t>(padLeft), u' ');
    button += shown.text;
    // Fills up the right side, or cuts a caption that is too long, so the button keeps its width.
    // With width 10 and the text OK, padLeft is (8 - 2) / 2 = 3 and the result is [   OK   ].
    button.resize(static_cast<std::size_t>(width - 1), u' ');
    grid.put(column, row, button + u"]");
}

}  // namespace

// The pointer refers into form.controls, so it is good only while the form lives unchanged; null
// means no such control.
const FormControl* firstOf(const AboutForm& form, FormControlKind kind) {
    for (const FormControl& c : form.controls)
        if (c.kind == kind) return &c;
    return nullptr;
}

std::vector<std::string> renderFormText(const AboutForm& form, bool ansi) {
    const int columns = cellsAcross(form.clientWidth);
    const int rows = cellsDown(form.clientHeight);
    Grid client(columns, rows);
    for (const FormControl& c : form.controls) {
        const int column = static_cast<int>(c.left / kCellWidthTwips);
        const int row = static_cast<int>(c.top / kCellHeightTwips);
        switch (c.kind) {
            case FormControlKind::PictureBox: client.put(column, row + 1, u"<K> " + c.altText, kLogoStyle); break;
            case FormControlKind::Label: putLabel(client, c, column, row, nullptr); break;
            case FormControlKind::LinkLabel: putLabel(client, c, column, row, kLinkStyle); break;
            case FormControlKind::CommandButton: putButton(client, c, column, row); break;
        }
    }
    std::vector<std::string> lines;
    // The four extra cells are the "| " and " |" around each row.
    std::string rule(static_cast<std::size_t>(columns + 4), '-');  // +--...--+
    rule.front() = '+';
    rule.back() = '+';
    Text title = form.caption;
    // Leaves room for the three characters of [x]: with 40 columns the title takes 37, and every
    // framed line is 44 wide.
    title.resize(static_cast<std::size_t>(std::max(columns - 3, 0)), u' ');
    lines.push_back(rule);
    lines.push_back("| " + toUtf8(title) + "[x] |");
    lines.push_back(rule);
    for (int r = 0; r < rows; ++r) lines.push_back("| " + client.line(r, ansi) + " |");
    lines.push_back(rule);
    std::string keys = "  Enter: OK   Esc: close";
    if (const FormControl* link = firstOf(form, FormControlKind::LinkLabel))
        keys += "   " + std::string(1, kLinkKey) + ": open " + toUtf8(link->caption);
    lines.push_back(keys);
    return lines;
}

}  // namespace tavrix::cli
