#include "support/picture_files.h"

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
    if (old) value = old;
    return old != nullptr;
}
#endif

}  // namespace

TmpdirScope::TmpdirScope() {
    hadSaved_ = getVariable(kTmpVariable, saved_);
    setVariable(kTmpVariable, dir_.path());
}

TmpdirScope::~TmpdirScope() {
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

namespace {
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
}  // namespace

Bytes iconFile(std::uint16_t resourceType, int width, int height) {
    // The image: a bitmap header of double height (colour and mask), BGRA
    // pixels, then the 1-bit mask with rows of 32 bits.
    Bytes image;
    put32(image, 40);
    put32(image, static_cast<std::uint32_t>(width));
    put32(image, static_cast<std::uint32_t>(height * 2));
    put16(image, 1);
    put16(image, 32);
    for (int i = 0; i < 6; ++i) put32(image, 0);
    for (int i = 0; i < width * height; ++i) image.insert(image.end(), {0x00, 0x00, 0xFF, 0xFF});
    const int maskRow = (width + 31) / 32 * 4;
    image.insert(image.end(), static_cast<std::size_t>(maskRow * height), 0);

    Bytes file;
    put16(file, 0);
    put16(file, resourceType);
    put16(file, 1);
    file.push_back(static_cast<std::uint8_t>(width));
    file.push_back(static_cast<std::uint8_t>(height));
    file.push_back(0);
    file.push_back(0);
    put16(file, resourceType == 1 ? 1 : 0);   // planes, or the hot spot's x
    put16(file, resourceType == 1 ? 32 : 0);  // bit count, or the hot spot's y
    put32(file, static_cast<std::uint32_t>(image.size()));
    put32(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

Bytes metafile() {
    Bytes records;
    auto record = [&](std::uint16_t function, std::initializer_list<std::uint16_t> params) {
        put32(records, static_cast<std::uint32_t>(3 + params.size()));
        put16(records, function);
        for (auto p : params) put16(records, p);
    };
    record(0x020B, {0, 0});             // SetWindowOrg
    record(0x020C, {100, 200});         // SetWindowExt
    record(0x02FC, {0, 0x00FF, 0, 0});  // CreateBrushIndirect: solid red
    record(0x012D, {0});                // SelectObject
    record(0x041B, {100, 200, 0, 0});   // Rectangle
    record(0x0000, {});                 // end of file

    Bytes file;
    put32(file, 0x9AC6CDD7);
    put16(file, 0);
    for (std::uint16_t v : {0, 0, 200, 100}) put16(file, v);
    put16(file, 1440);
    put32(file, 0);
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < file.size(); i += 2) checksum ^= static_cast<std::uint16_t>(file[i] | file[i + 1] << 8);
    put16(file, checksum);
    put16(file, 1);
    put16(file, 9);
    put16(file, 0x0300);
    put32(file, static_cast<std::uint32_t>((18 + records.size()) / 2));
    put16(file, 1);
    put32(file, 7);
    put16(file, 0);
    file.insert(file.end(), records.begin(), records.end());
    return file;
}

Bytes utf16le(std::u16string_view text, bool byteOrderMark) {
    Bytes b = byteOrderMark ? Bytes{0xFF, 0xFE} : Bytes{};
    for (char16_t c : text) put16(b, c);
    return b;
}

Bytes utf16be(std::u16string_view text, bool byteOrderMark) {
    Bytes b = byteOrderMark ? Bytes{0xFE, 0xFF} : Bytes{};
    for (char16_t c : text) {
        b.push_back(static_cast<std::uint8_t>(c >> 8));
        b.push_back(static_cast<std::uint8_t>(c));
    }
    return b;
}

}  // namespace tavrix::test
