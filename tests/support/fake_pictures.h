#pragma once
// A platform whose picture loader, decoder and user interface are fakes that
// record what the control asks of them; files and temporary files are real.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/tag_builder.h"
#include "linux/posix_file_access.h"
#include "linux/posix_temp_files.h"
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

class FakeUI final : public HostUI {
public:
    void messageBox(const Text& text) override { messages.push_back(text); }
    void doEvents() override {
        ++doEventsCalls;
        if (onEvents) onEvents();
    }
    void showModal(const AboutForm&) override {}

    std::vector<Text> messages;
    int doEventsCalls = 0;
    std::function<void()> onEvents;
};

class NoUrls final : public UrlOpener {
public:
    void open(const Text&) override {}
};

struct FakePicturePlatform {
    linux_platform::PosixFileAccess files;
    linux_platform::PosixTempFiles tempFiles;
    FakePictureLoader loader;
    FakeDecoderRegistry registry;
    FakeUI ui;
    NoUrls urls;
    Platform platform{files, tempFiles, loader, registry, ui, urls};

    // Forgets what the fakes recorded and how they were set up.
    void reset() {
        loader = {};
        registry = {};
        ui = {};
    }
};

}  // namespace tavrix::test
