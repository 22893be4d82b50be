#pragma once
// A picture loader and a picture decoder that record what the control asks of
// them and hand out pictures that tell which file they came from.
#include <optional>
#include <string>
#include <vector>

#include "base/rgba_picture.h"
#include "base/runtime_error.h"
#include "fixtures/tag_builder.h"
#include "platform/platform.h"

namespace tavrix::test {

// What a fake loader saw of one call: the path and the file's bytes then.
struct LoadCall {
    Text path;
    fixtures::Bytes contents;
};

// The picture a fake returns for a file: a bitmap as wide as the file is long,
// so that a test knows which file a slot came from.
PictureRef pictureForContents(const fixtures::Bytes& contents);

class FakePictureLoader final : public PictureLoader {
public:
    PictureRef loadPicture(const Text& path) override;
    std::vector<LoadCall> calls;
    std::optional<int> failWith;  // raise this error number instead
};

class FakeDecoderRegistry final : public ComponentRegistry {
public:
    enum class Mode { Decodes, Fails, Missing, NotADecoder };
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override;

    Mode mode = Mode::Decodes;
    // Files whose contents start with this byte fail in the decoder even when
    // it decodes others.
    std::optional<std::uint8_t> failFirstByte;
    std::vector<LoadCall> calls;
    std::vector<Text> createdProgIds;
    int liveDecoders = 0;
};

// Stand-ins for the pieces a host brings, for tests of the platform's other
// pieces: a loader that knows only the empty picture, and no classes at all.
class EmptyPictureLoader final : public PictureLoader {
public:
    PictureRef loadPicture(const Text& path) override {
        if (path.empty()) return makeEmptyPicture();
        raise(err::InvalidPicture);
    }
};

class NoComponents final : public ComponentRegistry {
public:
    std::unique_ptr<AutomationObject> createObject(const Text&) override { raise(err::CannotCreateObject); }
};

}  // namespace tavrix::test
