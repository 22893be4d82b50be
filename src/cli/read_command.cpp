#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/cli_host.h"
#include "cli/report_text.h"
#include "cli/picture_report.h"
#include "cli/shown_text.h"
#include "cli/summary_read.h"
#include "report/report_reader.h"

namespace tavrix::cli {

namespace {

// The folder of --pictures, made before any file is read: a folder that
// cannot be made is the folder's failure, not that of each file's pictures.
bool makePicturesFolder(const std::string& dir) {
    std::error_code ec;
    const std::filesystem::path folder = pathOfArgument(dir);
    std::filesystem::create_directories(folder, ec);
    if (!ec && std::filesystem::is_directory(folder, ec)) return true;
    std::cerr << shownText(dir) << ": cannot make the folder for --pictures";
    if (ec) std::cerr << ": " << ec.message();
    std::cerr << '\n';
    return false;
}

}  // namespace

int readCommand(HostPlatform& host, const ReadOptions& options) {
    std::vector<std::string> demo;
    if (options.files.empty()) demo.push_back(host.demoFile());
    const std::vector<std::string>& files = options.files.empty() ? demo : options.files;
    if (options.summary) return summaryCommand(host, files, options.trim, options.pictures);
    if (options.picturesDir && !makePicturesFolder(*options.picturesDir)) return kFailed;
    const std::vector<std::string> picturePrefixes = picturePrefixesOf(files);
    const ReadChoices choices{.trim = options.trim, .pictures = options.pictures, .pictureData = options.pictureData};

    ReportReader reader(host.platform());
    bool anyFailed = false;
    bool listed = false;
    // Reading stops once the output fails: nothing read after it would show.
    for (std::size_t i = 0; i < files.size() && std::cout; ++i) {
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
            std::cerr << shownText(file) << ": " << *report.stopped << '\n';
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
