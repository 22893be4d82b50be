#include "reader_host.h"

#include "cli/report_text.h"
#include "control/tavrix.h"
#include "linux/console_ui.h"
#include "linux/form_png_codec.h"
#include "linux/native_names.h"
#include "linux/posix_temp_files.h"

namespace tavrix::python {

ReaderHost::ReaderHost()
    : ui_(base_.console()),
      platform_{base_.platform().files,      base_.platform().tempFiles, base_.platform().pictureLoader,
                base_.platform().components, ui_,                        base_.platform().urls},
      reader_(platform_) {
    // SIGTERM and SIGHUP end an interpreter without a word to Python: its
    // reads' pictures go first. SIGINT is Python's (KeyboardInterrupt),
    // which lets each read finish and remove its own.
    linux_platform::removeTemporaryFilesOnStop();
}

namespace {

std::vector<std::optional<Bytes>> pngsOf(Tavrix& control, const FileReport& report) {
    std::vector<std::optional<Bytes>> pngs;
    for (const ReportPicture& entry : report.pictures) {
        control.put_PictureID(static_cast<Integer>(entry.pictureId));
        const PictureRef picture = control.get_Picture();
        std::optional<Bytes> png;
        try {
            if (picture && !picture->isEmpty()) png = linux_platform::encodePng(*picture);
        } catch (const RuntimeError&) {
            // A picture without pixels has no PNG image.
        }
        pngs.push_back(std::move(png));
    }
    return pngs;
}

}  // namespace

FileResult readFile(ReaderHost& host, std::string nativeName, const ReadSettings& settings) noexcept {
    FileResult result;
    try {
        result.report = host.reader().read(linux_platform::textOfNativeName(nativeName), settings.choices, nativeName);
        if (settings.pictureBytes) result.pngs = pngsOf(*host.reader().lastControl(), result.report);
        if (settings.asLine) result.line = cli::jsonLine(result.report);
        result.nativeName = std::move(nativeName);
    } catch (...) {
        result.failure = std::current_exception();
    }
    return result;
}

}  // namespace tavrix::python
