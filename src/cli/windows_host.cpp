#include "cli/windows_host.h"

#include <objbase.h>

#include <iostream>

#include "cli/terminal_form.h"
#include "windows/console_process.h"
#include "windows/wic_png.h"
#include "windows/win32_host_ui.h"
#include "windows/windows_platform.h"

namespace tavrix::cli {

namespace {

// COM in an apartment of the host's thread, for the platform's pictures and
// decoder and for the imaging component.
class ComApartment {
public:
    ComApartment() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (started_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool started_;
};

// The console's user interface: a notice is printed on standard error and
// recorded, and a modal form is printed on standard output as the box's
// text and closes at once, as the Linux host's does when no keys follow.
class ConsoleHostUI final : public HostUI {
public:
    void notice(const Text& text) override {
        messages.push_back(text);
        std::cerr << toUtf8(text) << '\n';
    }
    void doEvents() override { pump_.doEvents(); }
    void showModal(const AboutForm& form) override {
        for (const std::string& line : renderFormText(form, false)) std::cout << line << '\n';
        std::cout.flush();
    }

    std::vector<Text> messages;

private:
    windows_platform::Win32HostUI pump_;
};

class WindowsHostPlatform final : public HostPlatform {
public:
    WindowsHostPlatform()
        : platform_{system_.platform().files,          system_.platform().tempFiles,
                    system_.platform().pictureLoader,  system_.platform().components,
                    ui_,                               system_.platform().urls} {}

    Platform& platform() override { return platform_; }
    const std::vector<Text>& messagesShown() override { return ui_.messages; }
    const PngCodec& png() override { return png_; }
    Text fileNameOf(const std::string& argument) override { return windows_platform::textOfArgument(argument); }
    std::string demoFile() override { return windows_platform::fileBesideProgram(u"demo.mp3"); }

private:
    ComApartment com_;
    windows_platform::WindowsPlatform system_;
    ConsoleHostUI ui_;
    Platform platform_;
    WindowsPngCodec png_;
};

}  // namespace

std::vector<std::uint8_t> WindowsPngCodec::encode(const Picture& picture) const {
    return windows_platform::encodePng(picture);
}

PictureRef WindowsPngCodec::decode(std::span<const std::uint8_t> png, PictureKind kind) const {
    return windows_platform::decodePng(png, kind);
}

std::unique_ptr<HostPlatform> makeWindowsHost() { return std::make_unique<WindowsHostPlatform>(); }

}  // namespace tavrix::cli
