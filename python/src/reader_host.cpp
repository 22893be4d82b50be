#include "reader_host.h"

#include "cli/picture_report.h"
#include "linux/console_ui.h"
#include "linux/form_png_codec.h"
#include "linux/native_names.h"
#include "linux/posix_temp_files.h"

namespace tavrix::python {

ReaderHost::ReaderHost()
    : ui_(base_.console()),
      platform_{base_.platform().files,      base_.platform().tempFiles, base_.platform().pictureLoader,
                base_.platform().components, ui_,                        base_.platform().urls},
      control_(platform_) {
    // SIGTERM and SIGHUP end an interpreter without a word to Python: its
    // reads' pictures go first. SIGINT is Python's (KeyboardInterrupt),
    // which lets each read finish and remove its own.
    linux_platform::removeTemporaryFilesOnStop();
}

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

void flatten(const cli::Json& j, FlatReport& out) {
    using Kind = FlatReport::Kind;
    auto textItem = [&](Kind kind, const std::string& s) {
        out.items.push_back({kind, static_cast<std::uint32_t>(s.size()), static_cast<std::int64_t>(out.text.size())});
        out.text += s;
    };
    switch (j.type()) {
        case cli::Json::value_t::object:
            out.items.push_back({Kind::Object, static_cast<std::uint32_t>(j.size()), 0});
            for (const auto& [key, value] : j.items()) {
                textItem(Kind::Key, key);
                flatten(value, out);
            }
            break;
        case cli::Json::value_t::array:
            out.items.push_back({Kind::Array, static_cast<std::uint32_t>(j.size()), 0});
            for (const cli::Json& value : j) flatten(value, out);
            break;
        case cli::Json::value_t::string: textItem(Kind::String, j.get_ref<const std::string&>()); break;
        case cli::Json::value_t::boolean: out.items.push_back({j.get<bool>() ? Kind::True : Kind::False, 0, 0}); break;
        case cli::Json::value_t::number_integer:
        case cli::Json::value_t::number_unsigned:
            // The report's numbers are the control's 16- and 32-bit values.
            out.items.push_back({Kind::Integer, 0, j.get<std::int64_t>()});
            break;
        default: out.items.push_back({Kind::Null, 0, 0}); break;
    }
}

}  // namespace

FlatReport FlatReport::of(const cli::Json& report) {
    FlatReport flat;
    flat.items.reserve(256);
    flat.text.reserve(2048);
    flatten(report, flat);
    return flat;
}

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
            result.report = FlatReport::of(report.properties);
    } catch (...) {
        result.failure = std::current_exception();
    }
    return result;
}

}  // namespace tavrix::python
