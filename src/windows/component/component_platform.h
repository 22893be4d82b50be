#pragma once
// The platform each object of the component works on: the Windows pieces.
#include "platform/platform.h"
#include "windows/shell_url_opener.h"
#include "windows/win32_file_access.h"
#include "windows/win32_host_ui.h"
#include "windows/win32_temp_files.h"

namespace tavrix::component {

// The empty picture for an empty path; any other path raises 481 until the
// platform's OLE picture loader takes this place.
class EmptyPictureLoader final : public PictureLoader {
public:
    PictureRef loadPicture(const Text& path) override;
};

// Outside classes by program identifier: none yet (429).
class NoOutsideComponents final : public ComponentRegistry {
public:
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override;
};

struct ComponentPlatform {
    windows_platform::Win32FileAccess files;
    windows_platform::Win32TempFiles tempFiles;
    EmptyPictureLoader pictureLoader;
    NoOutsideComponents components;
    windows_platform::Win32HostUI ui;
    windows_platform::ShellUrlOpener urls;
    Platform platform{files, tempFiles, pictureLoader, components, ui, urls};
};

}  // namespace tavrix::component
