#include "linux/graphics_api.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>

#include "automation/runtime_error.h"

namespace tavrix::linux_platform {

namespace {

// Where the module is: beside the build that made this library, or where the
// project installs it.
constexpr const char* kModulePaths[] = {TAVRIX_GRAPHICS_MODULE_BUILD, TAVRIX_GRAPHICS_MODULE_INSTALLED};

const GraphicsApi* loadModule() {
    for (const char* path : kModulePaths) {
        struct stat st {};
        if (::stat(path, &st) != 0) continue;
        // Never closed: pictures it made keep code of the module alive.
        void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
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

}  // namespace tavrix::linux_platform
