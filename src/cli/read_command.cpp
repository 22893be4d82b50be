/*
 * Runs the read command over its files, or over the demo file when none is given. Summary mode is
 * handed to summaryCommand at once. Otherwise each file gets its own FileRead, whose pictures are
 * written first if asked for and whose report then goes to stdout as JSON or as a listing. Errors
 * go to stderr and the loop moves on, so one bad file affects only the exit status.
 */
#include <iostream>

#include "cli/cli_host.h"
#include "cli/file_report.h"
#include "cli/picture_report.h"
#include "cli/summary_read.h"

namespace tavrix::cli {

int readCommand(HostPlatform& host, const ReadOptions& options) {
    // Declared outside the choice below because files is a reference and may refer to it until the
    // function returns.
    std::vector<std::string> demo;
    if (options.files.empty()) demo.push_back(host.demoFile());
    const std::vector<std::string>& files = options.files.empty() ? demo : options.files;
    if (options.summary) return summaryCommand(host, files, options.trim);
    const std::vector<std::string> picturePrefixes = picturePrefixesOf(files);

    bool anyFailed = false;
    bool listed = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        FileRead read(host.platform(), host.fileNameOf(file), options.trim, host.messagesShown());
        const ReadOutcome& outcome = read.outcome();
        Tavrix& control = read.control();
        if (options.picturesDir) {
            try {
                writeSlotPictures(host, control, *options.picturesDir, picturePrefixes[i]);
            } catch (const RuntimeError& e) {
                // Failed pictures count against the exit status, but the file's properties are
                // still reported below.
                anyFailed = true;
                printFileError(std::cerr, file + ": pictures", e);
            }
        }
        const FileReport report = read.report();
        if (report.error) {
            anyFailed = true;
            printFileError(std::cerr, file, *report.error);
        } else if (outcome.stopped) {
            // An early stop is only explained; it does not make the command fail.
            std::cerr << file << ": " << *outcome.stopped << '\n';
        }
        if (options.json) {
            // JSON mode prints a line for a failed file as well, so the output has one line per
            // file, in order.
            std::cout << jsonLine(report.properties) << '\n';
        } else if (!report.error) {
            // A failed Read shows its error alone, not the properties it left.
            if (listed) std::cout << '\n';
            printListing(std::cout, report.properties);
            listed = true;
        }
    }
    return anyFailed ? kFailed : kOk;
}

}  // namespace tavrix::cli
