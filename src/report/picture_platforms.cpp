#include "report/picture_platforms.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/rgba_picture.h"
#include "base/runtime_error.h"
#include "pictures/picture_decoder.h"
#include "pictures/picture_header.h"

namespace tavrix {

namespace {

// An open picture file in memory: the whole of it, at any offset.
class MemoryOpenFile final : public OpenFile {
public:
    MemoryOpenFile(std::vector<std::uint8_t>& bytes, bool keepBytes) : bytes_(bytes), keepBytes_(keepBytes) {}

    std::int64_t length() override { return static_cast<std::int64_t>(bytes_.size()); }

    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size()) return 0;
        const std::size_t count = std::min(buffer.size(), bytes_.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer.data(), bytes_.data() + offset, count);
        return count;
    }

    void writeAt(std::int64_t offset, std::span<const std::uint8_t> data) override {
        if (!keepBytes_ || data.empty()) return;
        if (offset < 0) raise(err::BadRecordNumber);
        const auto end = static_cast<std::size_t>(offset) + data.size();
        if (bytes_.size() < end) bytes_.resize(end);
        std::memcpy(bytes_.data() + offset, data.data(), data.size());
    }

    void resize(std::int64_t newLength) override {
        if (newLength < 0) raise(err::BadRecordNumber);
        if (keepBytes_) bytes_.resize(static_cast<std::size_t>(newLength));
    }

private:
    std::vector<std::uint8_t>& bytes_;
    const bool keepBytes_;
};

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

const std::vector<std::uint8_t>& heldBytes(const MemoryPictureFiles& files, const Text& path) {
    const std::vector<std::uint8_t>* bytes = files.bytesOf(path);
    // The control hands its loaders only the files it has just written.
    if (!bytes) raise(err::FileNotFound);
    return *bytes;
}

PictureRef pictureFrom(const MemoryPictureFiles& files, const Text& path, PictureReading reading, bool forDecoder) {
    if (reading == PictureReading::None) return makeEmptyPicture();
    return headerOnlyPicture(heldBytes(files, path), forDecoder);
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
    // A name that says where the file is; no file of the system is ever
    // opened by it, since every open of a name held here is served here.
    Text path = u"(memory)/" + namePrefix + ascii(std::to_string(++made_)) + u".tmp";
    held_.push_back(std::make_unique<Held>(Held{path, {}}));
    return path;
}

MemoryPictureFiles::Held* MemoryPictureFiles::find(const Text& path) {
    for (const auto& held : held_)
        if (held->path == path) return held.get();
    return nullptr;
}

const std::vector<std::uint8_t>* MemoryPictureFiles::bytesOf(const Text& path) const {
    for (const auto& held : held_)
        if (held->path == path) return &held->bytes;
    return nullptr;
}

std::unique_ptr<OpenFile> MemoryPictureFiles::openForReading(const Text& path) {
    if (Held* held = find(path)) return std::make_unique<MemoryOpenFile>(held->bytes, keepBytes_);
    return files_.openForReading(path);
}

std::unique_ptr<OpenFile> MemoryPictureFiles::openForUpdate(const Text& path) {
    if (Held* held = find(path)) return std::make_unique<MemoryOpenFile>(held->bytes, keepBytes_);
    return files_.openForUpdate(path);
}

std::unique_ptr<OpenFile> MemoryPictureFiles::openForWriting(const Text& path) {
    if (Held* held = find(path)) {
        held->bytes.clear();
        return std::make_unique<MemoryOpenFile>(held->bytes, keepBytes_);
    }
    return files_.openForWriting(path);
}

void MemoryPictureFiles::remove(const Text& path) {
    const auto found = std::find_if(held_.begin(), held_.end(), [&](const auto& held) { return held->path == path; });
    if (found == held_.end()) return files_.remove(path);
    held_.erase(found);
}

PictureRef HeaderPictureLoader::loadPicture(const Text& path) {
    if (path.empty()) return makeEmptyPicture();
    return pictureFrom(files_, path, reading_, false);
}

std::unique_ptr<AutomationObject> HeaderPictureComponents::createObject(const Text& progId) {
    if (progId == kPictureDecoderProgId) return std::make_unique<HeaderPictureDecoder>(files_, reading_);
    return components_.createObject(progId);
}

PictureRef headerOnlyPicture(std::span<const std::uint8_t> bytes, bool forDecoder) {
    std::optional<PictureHeader> header;
    if (forDecoder) {
        // Bytes of a format the checks do not know are the decoder's to
        // judge, and decoding is what this reading leaves out: the decoder
        // fails, as it does for a picture it cannot read.
        header = checkDecoderPicture(bytes);
        if (!header) raise(err::InvalidPicture);
    } else {
        header = checkStandardLoaderPicture(bytes);
    }
    return std::make_shared<const HeaderOnlyPicture>(kindOf(header->format), static_cast<std::int32_t>(header->width),
                                                     static_cast<std::int32_t>(header->height));
}

}  // namespace tavrix
