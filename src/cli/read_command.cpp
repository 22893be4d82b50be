#include <iostream>
#include <iterator>
#include <optional>

#include "cli/cli_host.h"
#include "cli/file_report.h"
#include "cli/picture_report.h"
#include "linux/console_ui.h"
#include "cli/summary_read.h"

namespace tavrix::cli {

void printRuntimeError(std::ostream& out, const RuntimeError& e) {
    out << "Error " << e.number() << ": " << e.description() << '\n';
}

namespace {

struct ReadOptions {
    bool json = false;
    bool summary = false;
    bool trim = true;
    std::optional<std::string> picturesDir;
    std::vector<std::string> files;
};

bool parseReadOptions(const Args& args, ReadOptions& options) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        const std::string& arg = *it;
        if (arg == "--json")
            options.json = true;
        else if (arg == "--pictures" && std::next(it) != args.end())
            options.picturesDir = *++it;
        else if (arg == "--summary")
            options.summary = true;
        else if (arg == "--no-trim")
            options.trim = false;
        else if (arg.starts_with("--"))
            return false;
        else
            options.files.push_back(arg);
    }
    if (options.files.empty()) options.files.push_back(TAVRIX_DEMO_FILE);
    return true;
}

}  // namespace

int readCommand(linux_platform::LinuxPlatform& platform, const Args& args) {
    ReadOptions options;
    if (!parseReadOptions(args, options)) {
        std::cerr << "usage: tavrix read [--json | --summary] [--no-trim] [--pictures DIR] [FILE...]\n";
        return kUsage;
    }
    if (options.summary) return summaryCommand(platform, options.files, options.trim);
    RunTimeContainer container;
    Json all = Json::array();
    bool anyFailed = false;
    for (const std::string& file : options.files) {
        Tavrix control(platform.platform());
        control.setContainer(&container);
        EventRecorder events;
        control.advise(&events);
        control.InitProperties();
        control.put_Trim(toVBool(options.trim));
        control.put_Filename(fromUtf8(file));
        ReadOutcome outcome;
        const auto& shown = platform.console().messages;
        const std::size_t shownBefore = shown.size();
        try {
            control.Read();
        } catch (const RuntimeError& e) {
            outcome.error = e;
        }
        outcome.events = events.errors;
        outcome.messages.assign(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end());
        if (options.picturesDir) {
            try {
                writeSlotPictures(control, *options.picturesDir);
            } catch (const RuntimeError& e) {
                anyFailed = true;
                std::cerr << file << ": pictures: ";
                printRuntimeError(std::cerr, e);
            }
        }
        const FileReport report = makeReport(control, outcome);
        if (report.error) {
            anyFailed = true;
            std::cerr << file << ": ";
            printRuntimeError(std::cerr, *report.error);
        }
        if (options.json) {
            all.push_back(report.properties);
        } else {
            if (&file != &options.files.front()) std::cout << '\n';
            printListing(std::cout, report.properties);
        }
    }
    if (options.json) std::cout << (all.size() == 1 ? all.front() : all).dump(2) << '\n';
    return anyFailed ? kFailed : kOk;
}

}  // namespace tavrix::cli
