#pragma once
// What a control reads pictures with when the report asks for their headers
// alone, or for no picture at all: temporary picture files that stand for
// the pictures in their frames instead of holding a copy, and a loader and a
// decoder that answer from the checks of a picture's header, or with the
// empty picture, without decoding anything. A picture's bytes are then read
// from the file only as far as its header's checks look.
#include <cstdint>
#include <memory>
#include <vector>

#include "pictures/apic_extraction.h"
#include "platform/pictures.h"
#include "platform/temp_files.h"
#include "report/file_report.h"

namespace tavrix {

// The control's temporary picture files, each a name for the picture of the
// frame being loaded. A picture travels under such a name from its APIC
// frame to its loader, and the name is removed as soon as the loader is done,
// so at most a few are held at once. No file of the system is made.
class MemoryPictureFiles final : public TempFiles, public HeaderPictureFiles {
public:
    // keepPictures false: what is held is dropped, for pictures read not at all.
    explicit MemoryPictureFiles(bool keepPictures) : keepPictures_(keepPictures) {}

    Text createUnique(const Text& namePrefix) override;
    void remove(const Text& path) override;
    void hold(const Text& path, PictureBytes& picture) override;

    // The picture that the name at path stands for; null for a path that is
    // none, or that stands for none.
    PictureBytes* pictureOf(const Text& path) const;

    // Before each Read: the names start again from the first, so that a
    // file's notices and errors name its pictures alike in every read.
    void startRead() {
        if (held_.empty()) made_ = 0;
    }

private:
    struct Held {
        Text path;
        PictureBytes* picture = nullptr;
    };

    const bool keepPictures_;
    std::vector<Held> held_;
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
PictureRef headerOnlyPicture(PictureBytes& picture, bool forDecoder);

}  // namespace tavrix
