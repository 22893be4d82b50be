/*
 * Wraps text by taking runs of blanks and of other characters in turn and adding them to an open
 * line. When a run does not fit, breakLine trims the trailing blanks and stores the line.
 */
#include "cli/text_wrap.h"

namespace tavrix {

std::vector<Text> wrapText(const Text& text, std::size_t columns) {
    std::vector<Text> lines;
    // With no columns, the cutting loop below would remove nothing and never end.
    if (columns == 0) return lines;
    Text line;
    const auto breakLine = [&] {
        while (!line.empty() && line.back() == u' ') line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const bool blank = text[i] == u' ';
        std::size_t end = i;
        while (end < text.size() && (text[end] == u' ') == blank) ++end;
        Text run = text.substr(i, end - i);
        i = end;
        if (blank) {
            // Blanks at the start of a line are dropped, including those that open the text.
            if (line.empty()) continue;
            if (line.size() + run.size() > columns)
                breakLine();
            else
                line += run;
            continue;
        }
        // With 5 columns, "ab cde" holds "ab " when "cde" arrives; 3 + 3 is over 5, so "ab" is
        // stored and "cde" starts a line.
        if (!line.empty() && line.size() + run.size() > columns) breakLine();
        // The line is empty here, since a run this long forced a break above. With 3 columns
        // "abcdefg" stores "abc" and "def", and "g" stays open for what follows.
        while (run.size() > columns) {
            lines.push_back(run.substr(0, columns));
            run.erase(0, columns);
        }
        line += run;
    }
    if (!line.empty()) breakLine();
    return lines;
}

}  // namespace tavrix
