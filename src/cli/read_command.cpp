#include <iostream>

#include "cli/cli_host.h"
#include "cli/file_report.h"
#include "cli/picture_report.h"
#include "cli/stop_reason.h"
#include "cli/summary_read.h"

namespace tavrix::cli {

int readCommand(HostPlatform& host, const ReadOptions& options) {
    std::vector<std::string> demo;
    if (options.files.empty()) demo.push_back(host.demoFile());
    const std::vector<std::string>& files = options.files.empty() ? demo : options.files;
    if (options.summary) return summaryCommand(host, files, options.trim);
    const std::vector<std::string> picturePrefixes = picturePrefixesOf(files);

    RunTimeContainer container;
    bool anyFailed = false;
    bool listed = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        Tavrix control(host.platform());
        control.setContainer(&container);
        EventRecorder events;
        control.advise(&events);
        control.InitProperties();
        control.put_Trim(toVBool(options.trim));
        control.put_Filename(host.fileNameOf(file));
        ReadOutcome outcome;
        const auto& shown = host.messagesShown();
        const std::size_t shownBefore = shown.size();
        try {
            control.Read();
        } catch (const RuntimeError& e) {
            outcome.error = e;
        }
        outcome.events = events.errors;
        outcome.messages.assign(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end());
        if (!outcome.error) {
            if (const auto reason = stopReason(host.platform().files, control.get_Filename(), outcome.events))
                outcome.stopped = *reason + "; nothing after the tag header was read";
        }
        if (options.picturesDir) {
            try {
                writeSlotPictures(host, control, *options.picturesDir, picturePrefixes[i]);
            } catch (const RuntimeError& e) {
                anyFailed = true;
                printFileError(std::cerr, file + ": pictures", e);
            }
        }
        const FileReport report = makeReport(control, outcome);
        if (report.error) {
            anyFailed = true;
            printFileError(std::cerr, file, *report.error);
        } else if (outcome.stopped) {
            std::cerr << file << ": " << *outcome.stopped << '\n';
        }
        if (options.json) {
            std::cout << report.properties.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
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
