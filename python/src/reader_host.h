#pragma once
// What the Python module reads files with: the Linux platform, with a user
// interface of its own that shows no notice (the report has their texts),
// and the report of a file.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "linux/linux_platform.h"
#include "report/file_report.h"
#include "report/report_reader.h"

namespace tavrix::python {

// Notices go nowhere: a host of the report reads their texts in it,
// and a Python program has no window to show one in. The About box goes
// where the console's would, its texts on standard error.
class QuietUI final : public HostUI {
public:
    explicit QuietUI(HostUI& console) : console_(console) {}
    void notice(const Text&) override {}
    void doEvents() override {}
    void showModal(const AboutForm& form) override { console_.showModal(form); }

private:
    HostUI& console_;
};

// One thread's platform, and what reads that thread's files one after the
// other.
class ReaderHost {
public:
    ReaderHost();
    ReaderHost(const ReaderHost&) = delete;
    ReaderHost& operator=(const ReaderHost&) = delete;

    Platform& platform() { return platform_; }
    ReportReader& reader() { return reader_; }

private:
    linux_platform::LinuxPlatform base_;
    QuietUI ui_;
    Platform platform_;
    ReportReader reader_;
};

struct ReadSettings {
    ReadChoices choices;
    bool pictureBytes = false;  // each filled picture's PNG image beside its report
    bool asLine = false;        // the report as the text of its JSON line
};

using Bytes = std::vector<std::uint8_t>;

// What one file gave: its report, and what the settings asked for beside it.
struct FileResult {
    std::string nativeName;
    FileReport report;
    std::string line;
    // For each entry of the report's Pictures, its PNG image; none for a slot
    // that holds no picture.
    std::vector<std::optional<Bytes>> pngs;
    // Anything but a runtime error of the control (memory running out).
    std::exception_ptr failure;
};

// Reads the file of that native name (the bytes the system names it by) as
// `tavrix read --json` reads it. Never throws: a failure is in the result.
FileResult readFile(ReaderHost& host, std::string nativeName, const ReadSettings& settings) noexcept;

}  // namespace tavrix::python
