#include "linux/graphics/gm_runtime.h"

#include <magick/api.h>

#include <mutex>

namespace tavrix::linux_platform::graphics {

void ensureGraphicsMagick() {
    static std::once_flag started;
    std::call_once(started, [] {
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        // The host owns the process's signals; GraphicsMagick keeps its hands off.
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        DestroyExceptionInfo(&exception);
        SetMagickResourceLimit(WidthResource, kDecodeLimits.width);
        SetMagickResourceLimit(HeightResource, kDecodeLimits.height);
        SetMagickResourceLimit(PixelsResource, kDecodeLimits.pixels);
        SetMagickResourceLimit(MemoryResource, kDecodeLimits.memoryBytes);
        // The pixel cache may not spill into memory maps or onto disk either.
        SetMagickResourceLimit(MapResource, kDecodeLimits.memoryBytes);
        SetMagickResourceLimit(DiskResource, 0);
    });
}

}  // namespace tavrix::linux_platform::graphics
