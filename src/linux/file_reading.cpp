#include "linux/file_reading.h"

#include "linux/linux_platform.h"
#include "linux/native_names.h"
#include "report/report_reader.h"

namespace tavrix::linux_platform {

namespace {

struct ThreadReader {
    // The report has the notices' texts; a program that reads a
    // library shows none of them.
    ThreadReader() : reader(base.platform(), ReportReader::Notices::ReportOnly) {}

    LinuxPlatform base;
    ReportReader reader;
};

}  // namespace

FileReport readFile(const std::filesystem::path& path, const ReadChoices& choices) {
    thread_local ThreadReader thread;
    const std::string& name = path.native();
    return thread.reader.read(textOfNativeName(name), choices, name);
}

}  // namespace tavrix::linux_platform
