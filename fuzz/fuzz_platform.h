#pragma once
// The platform a fuzz target runs the control on: files in memory, the rest
// of Linux as it is. Temporary files go to TMPDIR, which must stay empty
// between inputs.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fixtures/memory_files.h"
#include "linux/linux_platform.h"

namespace tavrix::fuzz {

// Gives this process a directory of its own inside TMPDIR, so that fuzzing
// jobs running side by side never see each other's picture files. It is
// removed at exit, which fails (and so shows) if anything was left in it.
inline void usePrivateTempDir() {
    const char* parent = std::getenv("TMPDIR");
    std::string pattern = std::string(parent && *parent ? parent : "/tmp") + "/fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    ::setenv("TMPDIR", pattern.c_str(), 1);
    static std::string privateDir = pattern;
    std::atexit([] { ::rmdir(privateDir.c_str()); });
}

// The fuzzed input lives in memory under /fuzz/; every other path, the
// temporary picture files among them, is a real file.
class FuzzFileAccess final : public FileAccess {
public:
    explicit FuzzFileAccess(FileAccess& disk) : disk_(disk) {}
    fixtures::MemoryFileAccess memory;

    std::unique_ptr<OpenFile> openForReading(const Text& path) override { return pick(path).openForReading(path); }
    std::unique_ptr<OpenFile> openForUpdate(const Text& path) override { return pick(path).openForUpdate(path); }
    std::unique_ptr<OpenFile> openForWriting(const Text& path) override { return pick(path).openForWriting(path); }
    void remove(const Text& path) override { pick(path).remove(path); }

private:
    FileAccess& pick(const Text& path) { return path.starts_with(u"/fuzz/") ? memory : disk_; }
    FileAccess& disk_;
};

// Message boxes are counted, not printed: a fuzzer shows thousands a second.
class QuietUI final : public HostUI {
public:
    void messageBox(const Text&) override { ++messageBoxes; }
    void doEvents() override {}
    void showModal(const AboutForm&) override {}
    long messageBoxes = 0;
};

struct FuzzPlatform {
    FuzzPlatform() { usePrivateTempDir(); }
    linux_platform::LinuxPlatform linux;
    FuzzFileAccess files{linux.platform().files};
    QuietUI ui;
    Platform platform{files, linux.platform().tempFiles, linux.platform().pictureLoader,
                      linux.platform().components, ui, linux.platform().urls};
};

// Aborts when a temporary file was left behind in TMPDIR.
inline void requireEmptyTempDir() {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) return;
    DIR* d = ::opendir(dir);
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            ::closedir(d);
            std::abort();
        }
    }
    ::closedir(d);
}

}  // namespace tavrix::fuzz
