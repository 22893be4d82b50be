// The About box in a terminal: drawn from the form's data, driven by keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "cli/terminal_form.h"
#include "support/fake_platform.h"

namespace tavrix::cli {
namespace {

// Runs the box on the given keys; returns what it printed and what it opened.
struct Session {
    std::string screen;
    std::vector<std::string> opened;
    bool inputLeft = false;  // keys left after the box closed
};

Session runWithKeys(const std::string& keys) {
    test::RecordingUrlOpener urls;
    const AboutForm form = makeAboutForm(urls);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(fds[1]);
    std::ostringstream out;
    runFormInTerminal(form, fds[0], out, false);
    char rest = 0;
    Session s{out.str(), urls.opened, read(fds[0], &rest, 1) == 1};
    close(fds[0]);
    return s;
}

TEST(TerminalForm, ShowsTheTextsAndTheKeys) {
    test::RecordingUrlOpener urls;
    const auto lines = renderFormText(makeAboutForm(urls), false);
    std::string screen;
    for (const auto& l : lines) screen += l + "\n";
    EXPECT_NE(screen.find("About Tavrix 3.0 beta 2"), std::string::npos);
    EXPECT_NE(screen.find("| Koratel Tavrix 3.0 beta 2 "), std::string::npos);
    EXPECT_NE(screen.find("| Copyright (C) 2026 Koratel "), std::string::npos);
    EXPECT_NE(screen.find("freeware ID3v1.1 reader/writer"), std::string::npos);
    EXPECT_TRUE(std::regex_search(screen, std::regex(R"(\[ +OK +\])")));
    EXPECT_NE(screen.find("w: open koratel.example"), std::string::npos);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), lines[0].size()) << lines[i];
}

TEST(TerminalForm, KeysCloseTheBoxOrOpenTheLink) {
    struct Case {
        std::string keys;
        std::size_t opened;
        bool inputLeft;
    };
    const Case cases[] = {
        {"\n", 0, false},
        {"ww\nx", 2, true},            // the link twice, the box open meanwhile
        {"W\x1b", 1, false},           // Escape is the close box
        {"\x1b[A\x1b[Bo", 0, false},   // arrow keys are not Escape; o is OK's key
        {"q", 0, false},               // the input ended: the box closes too
    };
    for (const Case& c : cases) {
        const Session s = runWithKeys(c.keys);
        EXPECT_EQ(s.opened.size(), c.opened) << c.keys;
        EXPECT_EQ(s.inputLeft, c.inputLeft) << c.keys;
        for (const auto& url : s.opened) EXPECT_EQ(url, kMakerWebAddress);
    }
}

}  // namespace
}  // namespace tavrix::cli
