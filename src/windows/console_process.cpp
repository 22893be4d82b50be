/*
 * Lets a console program work in UTF-8 on Windows: its arguments and the path of its own folder
 * are turned from UTF-16 into byte strings, and its output is written as UTF-8. Both conversions
 * go through argumentOfText, which also keeps unpaired surrogates, so that such a file name
 * survives the way to textOfArgument and back.
 */
#include "windows/console_process.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "windows/owned.h"

namespace tavrix::windows_platform {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// Well-formed stretches are converted as a whole, and a lone surrogate between them is written as
// three bytes by hand: 0xD800 becomes ED A0 80.
std::string argumentOfText(std::u16string_view text) {
    std::string out;
    std::size_t run = 0;  // the start of the run of well-formed text
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A proper pair stays in the current run, and its second half is stepped over so that it
        // is not taken for a lone one.
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
            out += toUtf8(text.substr(run, i - run));
            const char16_t c = text[i];
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
            run = i + 1;
        }
    }
    return out + toUtf8(text.substr(run));
}

// fromUtf8 reads the three bytes of a lone surrogate back as the surrogate.
Text textOfArgument(std::string_view argument) { return fromUtf8(argument); }

std::vector<std::string> commandLineArguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The array and its strings are one block, freed here on return.
    const LocalMemory owned(wide);
    std::vector<std::string> arguments;
    if (!wide) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(argumentOfText(reinterpret_cast<const char16_t*>(wide[i])));
    return arguments;
}

std::string fileBesideProgram(std::u16string_view name) {
    std::u16string path(MAX_PATH, u'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), static_cast<DWORD>(path.size()));
        if (length == 0) return argumentOfText(name);
        // A path that was cut off returns the full buffer size, so only a smaller length proves it
        // complete. Otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Keeps the last separator. Without one, npos + 1 wraps to 0 and only the name remains.
    path.resize(path.find_last_of(u"\\/") + 1);
    return argumentOfText(path + std::u16string(name));
}

void useUtf8Output() {
    // Binary mode stops the C runtime from writing each \n as \r\n.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace tavrix::windows_platform
