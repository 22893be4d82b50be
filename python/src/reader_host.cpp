#include "reader_host.h"

#include "cli/picture_report.h"
#include "linux/console_ui.h"
#include "linux/form_png_codec.h"
#include "linux/native_names.h"

namespace tavrix::python {

ReaderHost::ReaderHost()
    : ui_(base_.console()),
      platform_{base_.platform().files,      base_.platform().tempFiles, base_.platform().pictureLoader,
                base_.platform().components, ui_,                        base_.platform().urls},
      control_(platform_) {}

namespace {

std::vector<std::optional<Bytes>> pngsOf(Tavrix& control) {
    std::vector<std::optional<Bytes>> pngs;
    cli::forEachFilledSlot(control, [&](Integer, const PictureRef& picture, const Text&) {
        std::optional<Bytes> png;
        try {
            if (picture && !picture->isEmpty()) png = linux_platform::encodePng(*picture);
        } catch (const RuntimeError&) {
            // A picture without pixels has no PNG image.
        }
        pngs.push_back(std::move(png));
    });
    return pngs;
}

}  // namespace

FileResult readFile(ReaderHost& host, const std::string& nativeName, const ReadSettings& settings) noexcept {
    FileResult result;
    try {
        host.ui().messages.clear();
        cli::FileRead read(host.control(), linux_platform::textOfNativeName(nativeName), settings.trim,
                           host.ui().messages);
        cli::FileReport report = read.report();
        if (settings.pictureBytes) result.pngs = pngsOf(read.control());
        result.error = std::move(report.error);
        if (settings.asLine)
            result.line = cli::jsonLine(report.properties);
        else
            result.properties = std::move(report.properties);
    } catch (...) {
        result.failure = std::current_exception();
    }
    return result;
}

}  // namespace tavrix::python
