#include "cli/cli_host.h"

#include <ostream>

#include "linux/native_names.h"

namespace tavrix::cli {

void printRuntimeError(std::ostream& out, const RuntimeError& e) {
    out << "Error " << e.number() << ": " << e.description();
    if (!e.detail().empty()) out << " (" << e.detail() << ')';
    out << '\n';
}

void printFileError(std::ostream& out, const std::string& file, const RuntimeError& e) {
    out << file << ": ";
    printRuntimeError(out, e);
}

Text fileNameText(const std::string& file) { return linux_platform::textOfNativeName(file); }

}  // namespace tavrix::cli
