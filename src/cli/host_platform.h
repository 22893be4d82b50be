#pragma once
// What the command-line host needs of the system it runs on, beside the
// core's platform: the commands are written once against this, and each
// system's host fills it in (linux_host.h, windows_host.h).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavrix::cli {

// Pictures as PNG images: the host's picture files and the pictures of its
// form files.
class PngCodec {
public:
    virtual ~PngCodec() = default;
    // The picture's pixels as a PNG image; raises 481 for a picture without
    // pixels.
    virtual std::vector<std::uint8_t> encode(const Picture& picture) const = 0;
    // A picture of the given kind from a PNG image; raises 481 for anything else.
    virtual PictureRef decode(std::span<const std::uint8_t> png, PictureKind kind) const = 0;
};

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    // The platform handed to every control of the host. Its modal forms are
    // shown in the console the host runs in.
    virtual Platform& platform() = 0;
    // The texts of the notices given so far, in order. Read it while no
    // control of this platform is reading a file.
    virtual const std::vector<Text>& messagesShown() = 0;

    virtual const PngCodec& png() = 0;

    // A file name as the command line gives it (UTF-8, or the system's own
    // bytes) as the control holds it, without loss.
    virtual Text fileNameOf(const std::string& argument) = 0;

    // The demo file that read reads when it is given none.
    virtual std::string demoFile() = 0;
};

// Makes the host's platform when a command is about to run.
using HostPlatformMaker = std::unique_ptr<HostPlatform> (*)();

}  // namespace tavrix::cli
