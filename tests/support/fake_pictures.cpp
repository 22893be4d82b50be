/*
 * Fakes for both ways of loading a picture, directly by a loader or through a decoder object that
 * the registry creates. Each call is logged with the file's bytes before a configured failure is
 * raised, so failed calls are on record too.
 */
#include "support/fake_pictures.h"
#include "base/rgba_picture.h"

#include "base/runtime_error.h"
#include "pictures/picture_decoder.h"

namespace tavrix::test {

// The picture is one row high with four bytes per pixel: a 3-byte file gives a 3x1 bitmap over 12
// bytes.
PictureRef pictureForContents(const fixtures::Bytes& contents) {
    const auto width = static_cast<std::int32_t>(contents.size());
    return std::make_shared<const RgbaPicture>(PictureKind::Bitmap, width, 1,
                                           std::vector<std::uint8_t>(contents.size() * 4));
}

PictureRef FakePictureLoader::loadPicture(const Text& path) {
    // The empty picture for an empty path, as every platform loader gives it.
    if (path.empty()) return makeEmptyPicture();
    calls.push_back({path, fixtures::readFile(toUtf8(path))});
    if (failWith) raise(*failWith);
    return pictureForContents(calls.back().contents);
}

namespace {

// Counts itself in the registry while it lives, so the registry must outlive it. Copying is
// deleted because a copy would lower the count without having raised it.
class FakeDecoder final : public PictureDecoderObject {
public:
    explicit FakeDecoder(FakeDecoderRegistry& owner) : owner_(owner) { ++owner_.liveDecoders; }
    ~FakeDecoder() override { --owner_.liveDecoders; }
    FakeDecoder(const FakeDecoder&) = delete;
    FakeDecoder& operator=(const FakeDecoder&) = delete;

    PictureRef LoadPicture(Text& path) override {
        owner_.calls.push_back({path, fixtures::readFile(toUtf8(path))});
        // This reference into the log stays valid because nothing is appended before the return.
        const auto& contents = owner_.calls.back().contents;
        const bool failsThis = owner_.failFirstByte && !contents.empty() && contents[0] == *owner_.failFirstByte;
        if (owner_.mode == FakeDecoderRegistry::Mode::Fails || failsThis) raise(err::InvalidPicture);
        // The path comes in by reference; overwriting it exposes a caller that goes on using its
        // variable. The log holds the earlier value.
        path = u"/changed/by/the/decoder";
        return pictureForContents(contents);
    }

private:
    FakeDecoderRegistry& owner_;
};

class NotADecoder final : public AutomationObject {};

}  // namespace

// The ID is logged before the checks, so refused requests count as well. Missing and NotADecoder
// act here, whereas Fails takes effect only in LoadPicture.
std::unique_ptr<AutomationObject> FakeDecoderRegistry::createObject(const Text& progId) {
    createdProgIds.push_back(progId);
    if (progId != kPictureDecoderProgId || mode == Mode::Missing) raise(err::CannotCreateObject);
    if (mode == Mode::NotADecoder) return std::make_unique<NotADecoder>();
    return std::make_unique<FakeDecoder>(*this);
}

}  // namespace tavrix::test
