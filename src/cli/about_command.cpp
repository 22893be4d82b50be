#include <iostream>

#include "cli/about_raster.h"
#include "cli/cli_host.h"
#include "control/design_look.h"
#include "linux/form_png_codec.h"

namespace tavrix::cli {

int aboutCommand(linux_platform::LinuxPlatform& platform, const std::optional<std::string>& pngFile) {
    if (!pngFile) {
        Tavrix control(platform.platform());
        control.ShowAbout();
        return kOk;
    }
    const AboutForm form = makeAboutForm(platform.platform().urls);
    const auto png = linux_platform::encodePng(*renderAboutBox(form, kTwipsPerPixel));
    try {
        platform.platform().files.openForWriting(fileNameText(*pngFile))->writeAt(0, png);
    } catch (const RuntimeError& e) {
        printFileError(std::cerr, *pngFile, e);
        return kFailed;
    }
    return kOk;
}

}  // namespace tavrix::cli
