/*
 * Shows a form as text and runs it as a modal dialog by keyboard. runFormInTerminal prints the
 * rendered lines, switches the terminal to single keys and turns each key into a click on the
 * first button or link, or into closing the box. The lower helpers read bytes and tell the Escape
 * key from sequences that begin with the same byte.
 */
#include "cli/terminal_form.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

namespace tavrix::cli {

namespace {

constexpr char kEscape = 0x1b;

// Single-key input from a terminal, restored on every way out.
class SingleKeyMode {
public:
    // Input that is no terminal, such as a pipe, stays inactive and is read as it comes. saved_
    // must be declared before active_: its initializer clears it, and would wipe the settings that
    // tcgetattr stores while active_ is being set.
    explicit SingleKeyMode(int fd) : fd_(fd), active_(isatty(fd) && tcgetattr(fd, &saved_) == 0) {
        if (!active_) return;
        termios raw = saved_;
        // Without ICANON a key arrives before Enter is pressed, and without ECHO it is not printed
        // over the box.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd_, TCSANOW, &raw);
    }
    ~SingleKeyMode() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
    }
    // A copy would restore the terminal a second time, perhaps while the first is still in use.
    SingleKeyMode(const SingleKeyMode&) = delete;
    SingleKeyMode& operator=(const SingleKeyMode&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_;
};

bool readByte(int fd, char& c) {
    while (true) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return true;
        // A signal may interrupt the wait, which is no end of input; zero bytes or another error
        // is.
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// A key that arrives as an escape sequence (an arrow, a function key) is not
// the Escape key: its bytes follow at once.
bool escapeSequenceFollows(int fd) {
    pollfd p{fd, POLLIN, 0};
    // Nothing within 30 milliseconds means that the Escape key itself was pressed.
    if (poll(&p, 1, 30) <= 0) return false;
    char c = 0;
    if (!readByte(fd, c)) return false;
    // The rest of the sequence is consumed up to its final byte, so that its letters are not taken
    // for keys. In ESC O P, the O would otherwise press OK.
    if (c == '[' || c == 'O') {
        while (readByte(fd, c) && !(c >= 0x40 && c <= 0x7e)) {
        }
    }
    return true;
}

}  // namespace

void runFormInTerminal(const AboutForm& form, int inputFd, std::ostream& out, bool ansi) {
    for (const std::string& line : renderFormText(form, ansi)) out << line << '\n';
    // The box must be visible before the loop blocks waiting for a key.
    out.flush();
    const FormControl* link = firstOf(form, FormControlKind::LinkLabel);
    const FormControl* button = firstOf(form, FormControlKind::CommandButton);
    // A missing control does nothing and does not close the box. The handler runs before the
    // answer is given, so a closing button still does its work.
    const auto click = [](const FormControl* c) {
        if (c && c->onClick) c->onClick();
        return c && c->closesForm;
    };
    SingleKeyMode keys(inputFd);
    char c = 0;
    while (readByte(inputFd, c)) {
        if (c == '\r' || c == '\n' || c == 'o' || c == 'O') {
            if (click(button)) return;
        } else if (c == kEscape) {
            if (!escapeSequenceFollows(inputFd)) return;  // the close box
        } else if (c == kLinkKey || c == kLinkKey - 'a' + 'A') {
            // The result is dropped, so the box stays open after the link is clicked.
            click(link);
        }
    }
}

}  // namespace tavrix::cli
