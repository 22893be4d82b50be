#pragma once
// One file read into its report as the read command reads it: a control on
// a run-time container, with the creation-time defaults and Trim as chosen,
// its Error events and notices recorded, and then every property,
// every frame list, MCDI and the picture slots read through the control's
// members as a host reads them. Every host of the report (the command, the
// Python module, <tavrix/report.h>) reads through this, so that their
// reports of a file are the same.
#include <memory>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "platform/platform.h"
#include "report/file_report.h"

namespace tavrix {

class Tavrix;

class ReportReader {
public:
    // How the notices the control gives while it reads are shown:
    // in the report alone, or by the platform's user interface as well.
    enum class Notices { ReportOnly, AlsoShown };

    // Reads with the platform's files and loaders.
    explicit ReportReader(Platform& platform, Notices notices = Notices::AlsoShown);
    ~ReportReader();
    ReportReader(const ReportReader&) = delete;
    ReportReader& operator=(const ReportReader&) = delete;

    // nameBytes: the bytes the system names the file by, where the host has
    // them; they become the report's filenameBytes when they are no UTF-8.
    FileReport read(const Text& filename, const ReadChoices& choices = {},
                    std::optional<std::string_view> nameBytes = std::nullopt);

    // The control of the last read, as its Read left it: its slots hold the
    // pictures, for a host that writes them out. Null before the first read.
    Tavrix* lastControl();

    // The platform that reads pictures the given way; a host that drives a
    // control of its own makes it on this.
    Platform& platformFor(PictureReading pictures);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Whether text is UTF-8 throughout.
bool isUtf8(std::string_view text);

}  // namespace tavrix
