/*
 * Formats runtime errors for an output stream, a file's error being its name put before the plain
 * form, and stores pictures as PNG through the host's encoder and file system.
 */
#include "cli/cli_host.h"

#include <ostream>

#include "cli/shown_text.h"

namespace tavrix::cli {

void printRuntimeError(std::ostream& out, const RuntimeError& e) {
    out << "Error " << e.number() << ": " << e.description();
    // The detail may quote a file's name.
    if (!e.detail().empty()) out << " (" << shownText(e.detail()) << ')';
    out << '\n';
}

void printFileError(std::ostream& out, const std::string& file, const RuntimeError& e) {
    out << shownText(file) << ": ";
    printRuntimeError(out, e);
}

void writePng(HostPlatform& host, const Picture& picture, const Text& path) {
    // Encoding comes first, so an error raised there leaves the file at path unopened.
    const std::vector<std::uint8_t> png = host.png().encode(picture);
    host.platform().files.openForWriting(path)->writeAt(0, png);
}

}  // namespace tavrix::cli
