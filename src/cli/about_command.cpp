/*
 * Without a file name a temporary control shows its own box; with one, the form is rendered at
 * kTwipsPerPixel and written as a PNG.
 */
#include <iostream>

#include "cli/about_raster.h"
#include "cli/cli_host.h"
#include "control/design_look.h"

namespace tavrix::cli {

int aboutCommand(HostPlatform& host, const std::optional<std::string>& pngFile) {
    if (!pngFile) {
        Tavrix control(host.platform());
        control.ShowAbout();
        return kOk;
    }
    const AboutForm form = makeAboutForm(host.platform().urls);
    // Caught here and not left to the caller, so that the message names the file.
    try {
        writePng(host, *renderAboutBox(form, kTwipsPerPixel), host.fileNameOf(*pngFile));
    } catch (const RuntimeError& e) {
        printFileError(std::cerr, *pngFile, e);
        return kFailed;
    }
    return kOk;
}

}  // namespace tavrix::cli
