#include <iostream>

#include "cli/cli_host.h"
#include "cli/save_warnings.h"
#include "cli/shown_text.h"

namespace tavrix::cli {

namespace {
// The errors of a damaged frame or picture, which Read raises after it has
// read every other part of the file; any other error ends Read where it
// arises, with the ID3v1 fields unread.
bool readOnPast(const RuntimeError& e) {
    return e.number() == err::InvalidProcedureCall || e.number() == err::ControlArrayElementMissing ||
           e.number() == err::InvalidPicture;
}
}  // namespace

int saveCommand(HostPlatform& host, const SaveOptions& options) {
    const std::string& file = options.file;
    const std::string shown = shownText(file);
    RunTimeContainer container;
    Tavrix control(host.platform());
    control.setContainer(&container);
    control.InitProperties();
    control.put_Filename(host.fileNameOf(file));
    try {
        if (options.readFirst) {
            try {
                control.Read();
            } catch (const RuntimeError& e) {
                // Read raises these only when it has read the rest of the
                // file, the ID3v1 fields among it: they are saved as read.
                if (!readOnPast(e)) throw;
                std::cerr << shown << ": warning: Read raised Error " << e.number() << ": " << e.description();
                if (!e.detail().empty()) std::cerr << " (" << shownText(e.detail()) << ')';
                std::cerr << "; the ID3v1 fields it read are saved\n";
            }
        }
        for (const TagTextField& field : kTagTextFields)
            if (const auto& value = options.*field.given) (control.*field.put)(fromUtf8(*value));
        if (options.genre) control.put_Genre(genreOfArgument(*options.genre));
        if (options.track) control.put_Track(*options.track);
        for (const std::string& warning : saveWarnings(control, options))
            std::cerr << shown << ": warning: " << shownText(warning) << '\n';
        control.Save();
    } catch (const RuntimeError& e) {
        printFileError(std::cerr, file, e);
        return kFailed;
    }
    std::cout << "Saved the " << (control.get_Track() == 0 ? "ID3v1" : "ID3v1.1") << " tag of " << shown << '\n';
    return kOk;
}

}  // namespace tavrix::cli
