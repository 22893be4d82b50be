#pragma once
// The command-line host on Linux: the Linux platform, the image library's
// PNG codec, modal forms in the terminal, file names as bytes.
#include <memory>

#include "cli/host_platform.h"

namespace tavrix::linux_platform {
class LinuxPlatform;
}

namespace tavrix::cli {

class LinuxPngCodec final : public PngCodec {
public:
    std::vector<std::uint8_t> encode(const Picture& picture) const override;
    PictureRef decode(std::span<const std::uint8_t> png, PictureKind kind) const override;
};

class LinuxHostPlatform final : public HostPlatform {
public:
    // Over a Linux platform of its own, whose modal forms show in this
    // terminal, and whose temporary files a stopping signal removes.
    LinuxHostPlatform();
    // Over a platform that a test or a fuzzer has made; no notices are
    // recorded.
    explicit LinuxHostPlatform(Platform& platform);
    ~LinuxHostPlatform() override;

    Platform& platform() override { return platform_; }
    const std::vector<Text>& messagesShown() override;
    const PngCodec& png() override { return png_; }
    Text fileNameOf(const std::string& argument) override;
    std::string demoFile() override;

private:
    std::unique_ptr<linux_platform::LinuxPlatform> own_;
    Platform& platform_;
    LinuxPngCodec png_;
    std::vector<Text> none_;
};

std::unique_ptr<HostPlatform> makeLinuxHost();

}  // namespace tavrix::cli
