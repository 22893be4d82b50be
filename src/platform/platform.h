#pragma once
// Everything the core needs of its platform, handed to each control.
#include "platform/file_access.h"
#include "platform/host_ui.h"
#include "platform/pictures.h"
#include "platform/temp_files.h"

namespace tavrix {

struct Platform {
    FileAccess& files;
    TempFiles& tempFiles;
    PictureLoader& pictureLoader;
    ComponentRegistry& components;
    HostUI& ui;
    UrlOpener& urls;
};

}  // namespace tavrix
