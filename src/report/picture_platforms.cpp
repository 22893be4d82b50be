#include "report/picture_platforms.h"

#include <algorithm>
#include <string>

#include "base/rgba_picture.h"
#include "base/runtime_error.h"
#include "pictures/picture_decoder.h"
#include "pictures/picture_header.h"

namespace tavrix {

namespace {

// Kind and size from the header; no pixels to draw or export.
class HeaderOnlyPicture final : public Picture {
public:
    HeaderOnlyPicture(PictureKind kind, std::int32_t width, std::int32_t height)
        : kind_(kind), width_(width), height_(height) {}
    PictureKind kind() const override { return kind_; }
    std::int32_t widthPixels() const override { return width_; }
    std::int32_t heightPixels() const override { return height_; }
    std::vector<std::uint8_t> rgbaPixels() const override { return {}; }

private:
    PictureKind kind_;
    std::int32_t width_;
    std::int32_t height_;
};

PictureKind kindOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Icon:
        case PictureFormat::Cursor: return PictureKind::Icon;
        case PictureFormat::PlaceableMetafile: return PictureKind::Metafile;
        case PictureFormat::EnhancedMetafile: return PictureKind::EnhancedMetafile;
        case PictureFormat::Bmp:
        case PictureFormat::Gif:
        case PictureFormat::Jpeg:
        case PictureFormat::Png:
        case PictureFormat::Tiff: break;
    }
    return PictureKind::Bitmap;
}

PictureBytes& heldPicture(const MemoryPictureFiles& files, const Text& path) {
    PictureBytes* picture = files.pictureOf(path);
    // The control hands its loaders only the pictures it has just held.
    if (!picture) raise(err::FileNotFound);
    return *picture;
}

PictureRef pictureFrom(const MemoryPictureFiles& files, const Text& path, PictureReading reading, bool forDecoder) {
    if (reading == PictureReading::None) return makeEmptyPicture();
    return headerOnlyPicture(heldPicture(files, path), forDecoder);
}

class HeaderPictureDecoder final : public PictureDecoderObject {
public:
    HeaderPictureDecoder(const MemoryPictureFiles& files, PictureReading reading) : files_(files), reading_(reading) {}
    PictureRef LoadPicture(Text& path) override { return pictureFrom(files_, path, reading_, true); }

private:
    const MemoryPictureFiles& files_;
    const PictureReading reading_;
};

}  // namespace

Text MemoryPictureFiles::createUnique(const Text& namePrefix) {
    // A name that says where the picture is; no file of the system is ever
    // made or opened by it.
    Text path = u"(memory)/" + namePrefix + ascii(std::to_string(++made_)) + u".tmp";
    held_.push_back({path, nullptr});
    return path;
}

void MemoryPictureFiles::remove(const Text& path) {
    std::erase_if(held_, [&](const Held& held) { return held.path == path; });
}

void MemoryPictureFiles::hold(const Text& path, PictureBytes& picture) {
    if (!keepPictures_) return;
    for (Held& held : held_)
        if (held.path == path) held.picture = &picture;
}

PictureBytes* MemoryPictureFiles::pictureOf(const Text& path) const {
    for (const Held& held : held_)
        if (held.path == path) return held.picture;
    return nullptr;
}

PictureRef HeaderPictureLoader::loadPicture(const Text& path) {
    if (path.empty()) return makeEmptyPicture();
    return pictureFrom(files_, path, reading_, false);
}

std::unique_ptr<AutomationObject> HeaderPictureComponents::createObject(const Text& progId) {
    if (progId == kPictureDecoderProgId) return std::make_unique<HeaderPictureDecoder>(files_, reading_);
    return components_.createObject(progId);
}

PictureRef headerOnlyPicture(PictureBytes& picture, bool forDecoder) {
    std::optional<PictureHeader> header;
    if (forDecoder) {
        // Bytes of a format the checks do not know are the decoder's to
        // judge, and decoding is what this reading leaves out: the decoder
        // fails, as it does for a picture it cannot read.
        header = checkDecoderPicture(picture);
        if (!header) raise(err::InvalidPicture);
    } else {
        header = checkStandardLoaderPicture(picture);
    }
    return std::make_shared<const HeaderOnlyPicture>(kindOf(header->format), static_cast<std::int32_t>(header->width),
                                                     static_cast<std::int32_t>(header->height));
}

}  // namespace tavrix
