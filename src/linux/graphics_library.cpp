#include "linux/graphics_api.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "linux/gm_held_picture.h"
#include "linux/program_folder.h"

namespace tavrix::linux_platform {

namespace {

// Where the module is: beside the shared object that this library is linked
// into (a Python extension ships it so) or in its folder tavrix (an installed
// shared library), beside the build that made this library, where the
// project installs it relative to the program's own bin folder, or where the
// project installs it. The program's own installation comes before the
// installed place, so that a tree unpacked with dpkg-deb -x or moved to
// another prefix uses its own module, whatever is installed on the system.
std::vector<std::string> modulePaths() {
    std::vector<std::string> paths;
    // The main program's own entry has no name: a program is served by the
    // other places, never by a folder that its argv[0] could name.
    Dl_info self{};
    link_map* object = nullptr;
    if (::dladdr1(reinterpret_cast<const void*>(&modulePaths), &self, reinterpret_cast<void**>(&object),
                  RTLD_DL_LINKMAP) != 0 &&
        object && object->l_name && object->l_name[0] == '/') {
        const auto folder = std::filesystem::path(object->l_name).parent_path();
        paths.push_back((folder / "libtavrix_graphics.so").string());
        paths.push_back((folder / "tavrix" / "libtavrix_graphics.so").string());
    }
    // A packaged build names no folder of the build (TAVRIX_RELOCATABLE).
    if (!std::string_view(TAVRIX_GRAPHICS_MODULE_BUILD).empty()) paths.push_back(TAVRIX_GRAPHICS_MODULE_BUILD);
    if (const auto folder = programFolder(); !folder.empty())
        paths.push_back((folder / TAVRIX_GRAPHICS_MODULE_FROM_BINDIR).lexically_normal().string());
    paths.push_back(TAVRIX_GRAPHICS_MODULE_INSTALLED);
    return paths;
}

const GraphicsApi* loadModule() {
    for (const std::string& candidate : modulePaths()) {
        const char* path = candidate.c_str();
        struct stat st {};
        if (::stat(path, &st) != 0) continue;
        // Never closed: pictures it made keep code of the module alive. Lazy
        // binding, as a program linked with the library would have: the image
        // library and its many dependencies resolve only what is called.
        void* module = ::dlopen(path, RTLD_LAZY | RTLD_LOCAL);
        if (!module) continue;
        using Entry = const GraphicsApi* (*)();
        if (auto entry = reinterpret_cast<Entry>(::dlsym(module, "tavrix_graphics_api"))) return entry();
    }
    return nullptr;
}

}  // namespace

const GraphicsApi& graphicsLibrary() {
    static std::once_flag loaded;
    static const GraphicsApi* api = nullptr;
    std::call_once(loaded, [] { api = loadModule(); });
    if (!api) raise(err::InvalidPicture);
    return *api;
}

// Made here, not in the module: the picture's code, and any error it raises,
// are the program's own.
PictureRef heldPicture(const DecodedImage& decoded, PictureKind kind) {
    const GraphicsApi& api = graphicsLibrary();
    try {
        return std::make_shared<const GmHeldPicture>(&api, decoded.image, kind, decoded.width, decoded.height);
    } catch (...) {
        api.destroyImage(decoded.image);
        throw;
    }
}

}  // namespace tavrix::linux_platform
