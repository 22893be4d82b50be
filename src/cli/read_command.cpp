#include <iostream>

#include "cli/cli_host.h"
#include "cli/file_report.h"
#include "cli/picture_report.h"
#include "cli/summary_read.h"
#include "report/report_reader.h"

namespace tavrix::cli {

int readCommand(HostPlatform& host, const ReadOptions& options) {
    std::vector<std::string> demo;
    if (options.files.empty()) demo.push_back(host.demoFile());
    const std::vector<std::string>& files = options.files.empty() ? demo : options.files;
    if (options.summary) return summaryCommand(host, files, options.trim, options.pictures);
    const std::vector<std::string> picturePrefixes = picturePrefixesOf(files);
    const ReadChoices choices{.trim = options.trim, .pictures = options.pictures, .pictureData = options.pictureData};

    ReportReader reader(host.platform());
    bool anyFailed = false;
    bool listed = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const FileReport report = reader.read(host.fileNameOf(file), choices, file);
        if (options.picturesDir) {
            try {
                writeSlotPictures(host, *reader.lastControl(), *options.picturesDir, picturePrefixes[i]);
            } catch (const RuntimeError& e) {
                anyFailed = true;
                printFileError(std::cerr, file + ": pictures", e);
            }
        }
        if (report.error) {
            anyFailed = true;
            printFileError(std::cerr, file,
                           RuntimeError(report.error->number, report.error->description, report.error->detail));
        } else if (report.stopped) {
            std::cerr << file << ": " << *report.stopped << '\n';
        }
        if (options.json) {
            std::cout << jsonLine(report) << '\n';
        } else if (!report.error) {
            // A failed Read shows its error alone, not the properties it left.
            if (listed) std::cout << '\n';
            printListing(std::cout, report);
            listed = true;
        }
    }
    return anyFailed ? kFailed : kOk;
}

}  // namespace tavrix::cli
