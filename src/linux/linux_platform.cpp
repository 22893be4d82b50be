/*
 * Creates the Linux services as one block, Parts, and wires them into the single Platform handed
 * to the core.
 */
#include "linux/linux_platform.h"

#include "linux/component_registry.h"
#include "linux/console_ui.h"
#include "linux/gm_picture_loader.h"
#include "linux/posix_file_access.h"
#include "linux/posix_temp_files.h"
#include "linux/xdg_url_opener.h"

namespace tavrix::linux_platform {

struct LinuxPlatform::Parts {
    PosixFileAccess files;
    PosixTempFiles tempFiles;
    GmPictureLoader pictureLoader;
    LinuxComponentRegistry components;
    ConsoleUI ui;
    XdgUrlOpener urls;
};

// parts_ is declared before platform_, so it exists when the second initializer dereferences it
// and is destroyed after platform_.
LinuxPlatform::LinuxPlatform()
    : parts_(std::make_unique<Parts>()),
      platform_(std::make_unique<Platform>(Platform{parts_->files, parts_->tempFiles,
                                                    parts_->pictureLoader, parts_->components,
                                                    parts_->ui, parts_->urls})) {
    registerPictureDecoder(parts_->components);
}

// Defined here, where Parts is complete: unique_ptr cannot delete an incomplete type.
LinuxPlatform::~LinuxPlatform() = default;

ConsoleUI& LinuxPlatform::console() { return parts_->ui; }

LinuxComponentRegistry& LinuxPlatform::components() { return parts_->components; }

}  // namespace tavrix::linux_platform
