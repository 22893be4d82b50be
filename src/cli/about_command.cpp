#include <iostream>

#include "cli/about_raster.h"
#include "cli/cli_host.h"
#include "control/design_look.h"
#include "linux/form_png_codec.h"

namespace tavrix::cli {

int aboutCommand(linux_platform::LinuxPlatform& platform, const Args& args) {
    if (args.empty()) {
        Tavrix control(platform.platform());
        control.ShowAbout();
        return kOk;
    }
    if (args.size() != 2 || args[0] != "--png") {
        std::cerr << "usage: tavrix about [--png FILE]\n";
        return kUsage;
    }
    const AboutForm form = makeAboutForm(platform.platform().urls);
    const auto png = linux_platform::encodePng(*renderAboutBox(form, kTwipsPerPixel));
    const auto file = platform.platform().files.openForWriting(fromUtf8(args[1]));
    file->writeAt(0, png);
    return kOk;
}

}  // namespace tavrix::cli
