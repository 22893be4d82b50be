#pragma once
// A scratch directory per test and a control on the fake platform.
#include <filesystem>
#include <memory>
#include <string>

#include "control/tavrix.h"
#include "fixtures/tag_builder.h"
#include "support/error_of.h"
#include "support/fake_platform.h"

namespace tavrix::test {

using fixtures::Bytes;
using fixtures::TagBuilder;

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to a new file in the directory and returns its path.
    std::string write(const std::string& name, const Bytes& bytes) const;
    // The names of the entries in the directory.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

// Records every Error event.
class EventLog final : public TavrixEvents {
public:
    void Error(Integer& ErrNum) override { codes.push_back(ErrNum); }
    std::vector<Integer> codes;
};

// A control on the fake platform, as a run-time host makes one.
struct ControlOnDisk {
    FakePlatform platform;
    Tavrix control{platform.platform};
    EventLog events;
    ControlOnDisk() {
        control.advise(&events);
        control.InitProperties();
    }
    // Reads path; returns the runtime error number, 0 when Read succeeded.
    int read(const std::string& path);
};

// Text from bytes of a literal that may hold NUL characters.
inline Text bytesText(std::string_view s) {
    return bytesToText(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

}  // namespace tavrix::test
