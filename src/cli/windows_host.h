#pragma once
// The command-line host on Windows: the Windows platform with COM started,
// PNG images through the system's imaging component, modal forms printed in
// the console, file names as UTF-16.
#include <memory>

#include "cli/host_platform.h"

namespace tavrix::cli {

class WindowsPngCodec final : public PngCodec {
public:
    std::vector<std::uint8_t> encode(const Picture& picture) const override;
    PictureRef decode(std::span<const std::uint8_t> png, PictureKind kind) const override;
};

std::unique_ptr<HostPlatform> makeWindowsHost();

}  // namespace tavrix::cli
