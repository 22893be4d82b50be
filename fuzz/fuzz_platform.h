#pragma once
// The platform a fuzz target runs the control on: files in memory, pictures
// and temporary files of Linux as they are, the user interface a fake. Temporary files go to TMPDIR, which must stay empty
// between inputs.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fixtures/memory_files.h"
#include "base/runtime_error.h"
#include "linux/linux_platform.h"
#include "support/fake_platform.h"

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

// Every file a fuzzed input names lives in memory, so that no input can reach
// a real file; only the temporary picture files, in this process's own
// directory under TMPDIR, are real files.
class FuzzFileAccess final : public FileAccess {
public:
    explicit FuzzFileAccess(FileAccess& disk) : disk_(disk) {}
    fixtures::MemoryFileAccess memory;

    std::unique_ptr<OpenFile> openForReading(const Text& path) override { return pick(path).openForReading(path); }
    std::unique_ptr<OpenFile> openForUpdate(const Text& path) override { return pick(path).openForUpdate(path); }
    std::unique_ptr<OpenFile> openForWriting(const Text& path) override { return pick(path).openForWriting(path); }
    void remove(const Text& path) override { pick(path).remove(path); }

private:
    FileAccess& pick(const Text& path) {
        const char* temp = std::getenv("TMPDIR");
        const Text tempDir = fromUtf8(std::string(temp ? temp : "/tmp") + "/");
        const bool isTempFile = path.starts_with(tempDir) && path.find(u"..") == Text::npos;
        return isTempFile ? disk_ : memory;
    }
    FileAccess& disk_;
};

// Pictures are read only from the temporary picture files.
class FuzzPictureLoader final : public PictureLoader {
public:
    explicit FuzzPictureLoader(PictureLoader& real) : real_(real) {}
    PictureRef loadPicture(const Text& path) override {
        const char* temp = std::getenv("TMPDIR");
        if (!path.empty() && !path.starts_with(fromUtf8(std::string(temp ? temp : "/tmp") + "/")))
            raise(err::FileNotFound);
        return real_.loadPicture(path);
    }

private:
    PictureLoader& real_;
};

// The suites' fake platform with the files in memory and the real pictures;
// notices are counted, not kept: a fuzzer gives thousands a second.
struct FuzzPlatform {
    FuzzPlatform() { usePrivateTempDir(); }
    linux_platform::LinuxPlatform linux;
    FuzzFileAccess files{linux.platform().files};
    FuzzPictureLoader pictures{linux.platform().pictureLoader};
    test::FakePlatform fake{test::PlatformParts{.files = &files,
                                                .pictureLoader = &pictures,
                                                .components = &linux.platform().components},
                            /*keepMessages=*/false};
    Platform& platform = fake.platform;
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
