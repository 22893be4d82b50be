#include "cli/linux_host.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "cli/terminal_form.h"
#include "linux/console_ui.h"
#include "linux/form_png_codec.h"
#include "linux/linux_platform.h"
#include "linux/native_names.h"
#include "linux/posix_temp_files.h"
#include "linux/program_folder.h"

namespace tavrix::cli {

std::vector<std::uint8_t> LinuxPngCodec::encode(const Picture& picture) const {
    return linux_platform::encodePng(picture);
}

PictureRef LinuxPngCodec::decode(std::span<const std::uint8_t> png, PictureKind kind) const {
    return linux_platform::decodePng(png, kind);
}

LinuxHostPlatform::LinuxHostPlatform()
    : own_(std::make_unique<linux_platform::LinuxPlatform>()), platform_(own_->platform()) {
    // A command stopped with ^C, by its terminal closing or by a service
    // manager leaves no picture of the file it was reading behind.
    linux_platform::removeTemporaryFilesOnStop();
    own_->console().setFormPresenter([](const AboutForm& form) {
        runFormInTerminal(form, STDIN_FILENO, std::cout, isatty(STDOUT_FILENO) == 1);
    });
}

LinuxHostPlatform::LinuxHostPlatform(Platform& platform) : platform_(platform) {}

// Defined here because the header only forward-declares LinuxPlatform, and the unique_ptr needs
// the whole type to delete it.
LinuxHostPlatform::~LinuxHostPlatform() = default;

const std::vector<Text>& LinuxHostPlatform::messagesShown() { return own_ ? own_->console().messages : none_; }

Text LinuxHostPlatform::fileNameOf(const std::string& argument) { return linux_platform::textOfNativeName(argument); }

// An installed program has its demo file in its data folder beside its bin
// folder, wherever the installation was unpacked; the build's own program
// has it in the build.
std::string LinuxHostPlatform::demoFile() {
    if (const auto folder = linux_platform::programFolder(); !folder.empty()) {
        const auto installed = folder / TAVRIX_DEMO_FILE_FROM_BINDIR;
        // With an error code, a path that cannot be examined counts as absent instead of throwing,
        // and the build's file is used.
        std::error_code ec;
        if (std::filesystem::is_regular_file(installed, ec)) return installed.lexically_normal().string();
    }
    return TAVRIX_DEMO_FILE;
}

std::unique_ptr<HostPlatform> makeLinuxHost() { return std::make_unique<LinuxHostPlatform>(); }

}  // namespace tavrix::cli
