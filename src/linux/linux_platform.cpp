#include "linux/linux_platform.h"

#include <iostream>

#include "automation/runtime_error.h"
#include "linux/posix_file_access.h"
#include "linux/posix_temp_files.h"

namespace tavrix::linux_platform {

namespace {
class NoPictureLoader final : public PictureLoader {
public:
    PictureRef loadPicture(const Text& path) override {
        if (path.empty()) return makeEmptyPicture();
        raise(err::InvalidPicture);
    }
};
class NoComponents final : public ComponentRegistry {
public:
    std::unique_ptr<AutomationObject> createObject(const Text&) override {
        raise(err::CannotCreateObject);
    }
};
class ConsoleUI final : public HostUI {
public:
    void messageBox(const Text& text) override { std::cerr << toUtf8(text) << '\n'; }
    void doEvents() override {}
    void showModal(const AboutForm&) override {}
};
class NoUrls final : public UrlOpener {
public:
    void open(const Text&) override {}
};
}  // namespace

struct LinuxPlatform::Parts {
    PosixFileAccess files;
    PosixTempFiles tempFiles;
    NoPictureLoader pictureLoader;
    NoComponents components;
    ConsoleUI ui;
    NoUrls urls;
};

LinuxPlatform::LinuxPlatform()
    : parts_(std::make_unique<Parts>()),
      platform_(std::make_unique<Platform>(Platform{parts_->files, parts_->tempFiles,
                                                    parts_->pictureLoader, parts_->components,
                                                    parts_->ui, parts_->urls})) {}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace tavrix::linux_platform
