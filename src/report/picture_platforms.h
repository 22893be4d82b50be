#pragma once
// What a control reads pictures with when the report asks for their headers
// alone, or for no picture at all: the picture files of one Read kept in
// memory instead of the temporary folder, and a loader and a decoder that
// answer from the checks of a picture's header, or with the empty picture,
// without decoding anything.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/file_access.h"
#include "platform/pictures.h"
#include "platform/temp_files.h"
#include "report/file_report.h"

namespace tavrix {

// The control's temporary picture files in memory; every other path goes to
// the platform's own files. A picture travels through such a file from its
// APIC frame to its loader, and the file is removed as soon as the loader is
// done, so at most a few are held at once.
class MemoryPictureFiles final : public FileAccess, public TempFiles {
public:
    // keepBytes false: what is written is dropped, for pictures read not at all.
    MemoryPictureFiles(FileAccess& files, bool keepBytes) : files_(files), keepBytes_(keepBytes) {}

    Text createUnique(const Text& namePrefix) override;
    std::unique_ptr<OpenFile> openForReading(const Text& path) override;
    std::unique_ptr<OpenFile> openForUpdate(const Text& path) override;
    std::unique_ptr<OpenFile> openForWriting(const Text& path) override;
    void remove(const Text& path) override;

    // The bytes of the picture file at path; null for a path that is none.
    const std::vector<std::uint8_t>* bytesOf(const Text& path) const;

    // Before each Read: the names start again from the first, so that a
    // file's message boxes and errors name its pictures alike in every read.
    void startRead() {
        if (held_.empty()) made_ = 0;
    }

private:
    struct Held {
        Text path;
        std::vector<std::uint8_t> bytes;
    };
    Held* find(const Text& path);

    FileAccess& files_;
    const bool keepBytes_;
    std::vector<std::unique_ptr<Held>> held_;
    std::uint64_t made_ = 0;
};

// The platform picture loader and the outside decoder for the report's
// PictureReading::Header and PictureReading::None.
class HeaderPictureLoader final : public PictureLoader {
public:
    HeaderPictureLoader(const MemoryPictureFiles& files, PictureReading reading) : files_(files), reading_(reading) {}
    PictureRef loadPicture(const Text& path) override;

private:
    const MemoryPictureFiles& files_;
    const PictureReading reading_;
};

// Classes by program identifier: the outside decoder answers as the loader
// above does, with the decoder's formats; any other class comes from the
// platform's own registry.
class HeaderPictureComponents final : public ComponentRegistry {
public:
    HeaderPictureComponents(ComponentRegistry& components, const MemoryPictureFiles& files, PictureReading reading)
        : components_(components), files_(files), reading_(reading) {}
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override;

private:
    ComponentRegistry& components_;
    const MemoryPictureFiles& files_;
    const PictureReading reading_;
};

// A picture known by its header alone: its kind and size, without pixels.
PictureRef headerOnlyPicture(std::span<const std::uint8_t> bytes, bool forDecoder);

}  // namespace tavrix
