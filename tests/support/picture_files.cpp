/*
 * Makes picture files and encoded texts for tests, and points the temporary directory at a scratch
 * one for the life of a scope. The scope works through three small environment helpers with one
 * version per platform. Pictures come either from the gm command line tool or from the fixture
 * builders.
 */
#include "support/picture_files.h"

#include "fixtures/picture_builder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tavrix::test {

namespace fs = std::filesystem;

namespace {

// The variable that names the temporary directory: TMPDIR for POSIX, TMP for
// Windows' GetTempPath, which looks at it first.
#ifdef _WIN32
constexpr const char* kTmpVariable = "TMP";
void setVariable(const char* name, const std::string& value) { SetEnvironmentVariableA(name, value.c_str()); }
void unsetVariable(const char* name) { SetEnvironmentVariableA(name, nullptr); }
bool getVariable(const char* name, std::string& value) {
    char buffer[32768];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    // Zero means unset or empty, and both count as unset here. A length of at least the buffer
    // size means that the value did not fit.
    if (length == 0 || length >= sizeof buffer) return false;
    value.assign(buffer, length);
    return true;
}
#else
constexpr const char* kTmpVariable = "TMPDIR";
void setVariable(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
void unsetVariable(const char* name) { ::unsetenv(name); }
bool getVariable(const char* name, std::string& value) {
    const char* old = std::getenv(name);
    // Copied at once, because a later setenv may invalidate the pointer. When the variable is
    // unset, value is left alone.
    if (old) value = old;
    return old != nullptr;
}
#endif

}  // namespace

TmpdirScope::TmpdirScope() {
    // The old value must be read before the next line overwrites it.
    hadSaved_ = getVariable(kTmpVariable, saved_);
    setVariable(kTmpVariable, dir_.path());
}

TmpdirScope::~TmpdirScope() {
    // A variable that did not exist before is removed again, not left behind as an empty one.
    if (hadSaved_)
        setVariable(kTmpVariable, saved_);
    else
        unsetVariable(kTmpVariable);
}

bool runCommand(const std::string& commandLine) { return std::system(commandLine.c_str()) == 0; }

Bytes gmPicture(const std::string& format, int width, int height, const std::string& colour) {
    ScratchDir dir;
    const std::string out = dir.file("picture");
    // TrueColor keeps every format on the same simple pixel layout.
    const std::string command = "gm convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " 'xc:" + colour + "' -type TrueColor '" + format + ":" + out + "'";
    if (!runCommand(command)) throw std::runtime_error("gm failed: " + command);
    return fixtures::readFile(out);
}

Bytes iconFile(std::uint16_t resourceType, int width, int height) {
    return fixtures::iconPicture(resourceType, width, height);
}

Bytes metafile() { return fixtures::placeableMetafile(200, 100); }

namespace {
// Low byte first: 0xFEFF is stored as FF FE.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
}  // namespace

// Works on code units, so a surrogate pair stays two units in their order. "A" becomes 41 00,
// after FF FE if a mark is asked for.
Bytes utf16le(std::u16string_view text, bool byteOrderMark) {
    Bytes b = byteOrderMark ? Bytes{0xFF, 0xFE} : Bytes{};
    for (char16_t c : text) put16(b, c);
    return b;
}

// High byte first: "A" becomes 00 41, and the mark is FE FF.
Bytes utf16be(std::u16string_view text, bool byteOrderMark) {
    Bytes b = byteOrderMark ? Bytes{0xFE, 0xFF} : Bytes{};
    for (char16_t c : text) {
        b.push_back(static_cast<std::uint8_t>(c >> 8));
        b.push_back(static_cast<std::uint8_t>(c));
    }
    return b;
}

}  // namespace tavrix::test
