#include <iostream>

#include "cli/cli_host.h"
#include "cli/save_warnings.h"
#include "report/stop_reason.h"

namespace tavrix::cli {

int saveCommand(HostPlatform& host, const SaveOptions& options) {
    const std::string& file = options.file;
    RunTimeContainer container;
    Tavrix control(host.platform());
    control.setContainer(&container);
    EventRecorder events;
    control.advise(&events);
    control.InitProperties();
    control.put_Filename(host.fileNameOf(file));
    try {
        if (options.readFirst) {
            control.Read();
            // A Read that stopped at the tag header has left the ID3v1 fields
            // empty; saving them would wipe the tag the file holds.
            if (const auto reason = stopReason(host.platform().files, control.get_Filename(), events.errors)) {
                std::cerr << file << ": not saved: " << *reason
                          << "; Read stopped before the ID3v1 tag (save --no-read writes the given fields alone)\n";
                return kFailed;
            }
        }
        for (const TagTextField& field : kTagTextFields)
            if (const auto& value = options.*field.given) (control.*field.put)(fromUtf8(*value));
        if (options.genre) control.put_Genre(genreOfArgument(*options.genre));
        if (options.track) control.put_Track(*options.track);
        for (const std::string& warning : saveWarnings(control, options))
            std::cerr << file << ": warning: " << warning << '\n';
        control.Save();
    } catch (const RuntimeError& e) {
        printFileError(std::cerr, file, e);
        return kFailed;
    }
    std::cout << "Saved the " << (control.get_Track() == 0 ? "ID3v1" : "ID3v1.1") << " tag of " << file << '\n';
    return kOk;
}

}  // namespace tavrix::cli
