#pragma once
// The command-line host: a run-time container for one control at a time.
#include <iosfwd>
#include <string>
#include <vector>

#include "control/tavrix.h"
#include "linux/linux_platform.h"

namespace tavrix::cli {

// Exit statuses of every command.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

class RunTimeContainer final : public Container {
public:
    bool userMode() override { return true; }
    void propertyChanged(const Text&) override {}
    std::int32_t width() override { return width_; }
    std::int32_t height() override { return height_; }
    void setWidth(std::int32_t twips) override { width_ = twips; }
    void setHeight(std::int32_t twips) override { height_ = twips; }

private:
    std::int32_t width_ = 570, height_ = 570;
};

// Records the ErrNum of every Error event.
class EventRecorder final : public TavrixEvents {
public:
    void Error(Integer& ErrNum) override { errors.push_back(ErrNum); }
    std::vector<Integer> errors;
};

// Prints a runtime error as the host reports it: "Error N: text".
void printRuntimeError(std::ostream& out, const RuntimeError& e);

using Args = std::vector<std::string>;

int readCommand(linux_platform::LinuxPlatform& platform, const Args& args);
int saveCommand(linux_platform::LinuxPlatform& platform, const Args& args);
// Drives one control through the dispatch adapter from request lines, one
// JSON line out per request, as `tavrix dispatch` does.
void runDispatchSession(Platform& platform, std::istream& in, std::ostream& out, bool runTime);

int tconCommand(linux_platform::LinuxPlatform& platform, const Args& args);
int typelibCommand(linux_platform::LinuxPlatform& platform, const Args& args);
int aboutCommand(linux_platform::LinuxPlatform& platform, const Args& args);
int dispatchCommand(linux_platform::LinuxPlatform& platform, const Args& args);

}  // namespace tavrix::cli
