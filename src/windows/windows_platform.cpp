/*
 * Owns the Windows implementations of the core's interfaces and bundles them into one Platform.
 * Constructing it also switches the process to the system's conversions, which the destructor does
 * not switch back.
 */
#include "windows/windows_platform.h"

#include "windows/ansi_code_page.h"
#include "windows/com_component_registry.h"
#include "windows/ole_picture_loader.h"
#include "windows/shell_url_opener.h"
#include "windows/system_coercion.h"
#include "windows/win32_file_access.h"
#include "windows/win32_host_ui.h"
#include "windows/win32_temp_files.h"

namespace tavrix::windows_platform {

// Members are built in the order declared: files must stay ahead of pictureLoader, which is
// constructed from it.
struct WindowsPlatform::Parts {
    Win32FileAccess files;
    Win32TempFiles tempFiles;
    OlePictureLoader pictureLoader{files};
    ComComponentRegistry components;
    Win32HostUI ui;
    ShellUrlOpener urls;
};

void useSystemConversions() {
    useCoercion(&systemCoercion());
    useCodePage(&ansiCodePage());
}

WindowsPlatform::WindowsPlatform()
    : parts_(std::make_unique<Parts>()),
      platform_(std::make_unique<Platform>(Platform{parts_->files, parts_->tempFiles, parts_->pictureLoader,
                                                    parts_->components, parts_->ui, parts_->urls})) {
    useSystemConversions();
}

// Defined here because destroying the unique_ptr needs the complete Parts, which the header only
// declares.
WindowsPlatform::~WindowsPlatform() = default;

Win32HostUI& WindowsPlatform::hostUI() { return parts_->ui; }

}  // namespace tavrix::windows_platform
