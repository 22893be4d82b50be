#pragma once
// The platform the suites run a control on: a fake of every piece that records
// what the control asks of it, beside the files and temporary files of the
// platform the suite runs on.
#include <functional>
#include <string>
#include <vector>

#include "platform/container.h"
#include "platform/form.h"
#include "platform/host_ui.h"
#include "platform/platform.h"
#include "support/fake_pictures.h"

namespace tavrix::test {

// A container that records what the control tells it.
class FakeContainer final : public Container {
public:
    bool runTime = true;
    int userModeQuestions = 0;
    std::vector<std::string> notices;
    std::int32_t widthTwips = 1000, heightTwips = 2000;
    std::vector<std::string> sizeCalls;

    bool userMode() override {
        ++userModeQuestions;
        return runTime;
    }
    void propertyChanged(const Text& name) override { notices.push_back(toUtf8(name)); }
    std::int32_t width() override { return widthTwips; }
    std::int32_t height() override { return heightTwips; }
    void setWidth(std::int32_t twips) override {
        sizeCalls.push_back("width " + std::to_string(twips));
        widthTwips = twips;
    }
    void setHeight(std::int32_t twips) override {
        sizeCalls.push_back("height " + std::to_string(twips));
        heightTwips = twips;
    }
};

// A user interface that shows nothing and records what it is asked to show.
// A form goes to the test's own code, which plays the user.
class RecordingUI final : public HostUI {
public:
    void notice(const Text& text) override {
        ++noticesGiven;
        if (keepMessages) messages.push_back(text);
    }
    void doEvents() override {
        ++doEventsCalls;
        if (onEvents) onEvents();
    }
    void showModal(const AboutForm& form) override {
        ++formsShown;
        if (keepMessages) shown.push_back(&form);
        ++open;
        if (user) user(form);
        --open;
    }

    // False: notices and forms are only counted, so that a long run
    // stays small.
    bool keepMessages = true;
    std::vector<Text> messages;
    long noticesGiven = 0;
    int doEventsCalls = 0;
    std::function<void()> onEvents;
    std::function<void(const AboutForm&)> user;
    std::vector<const AboutForm*> shown;
    long formsShown = 0;
    int open = 0;  // forms showing right now
};

class RecordingUrlOpener final : public UrlOpener {
public:
    std::vector<std::string> opened;
    void open(const Text& url) override { opened.push_back(toUtf8(url)); }
};

// The pieces a platform takes from elsewhere instead of its fakes; a null one
// is the fake's (or, for files, the suite platform's).
struct PlatformParts {
    FileAccess* files = nullptr;
    TempFiles* tempFiles = nullptr;
    PictureLoader* pictureLoader = nullptr;
    ComponentRegistry* components = nullptr;
};

struct FakePlatform {
    FakePlatform() : FakePlatform(PlatformParts{}) {}
    explicit FakePlatform(PlatformParts parts, bool keepMessages = true);
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakePictureLoader loader;
    FakeDecoderRegistry registry;
    RecordingUI ui;
    RecordingUrlOpener urls;
    FakeContainer container;
    Platform platform;

    // Forgets what the fakes recorded and how they were set up.
    void reset();
};

}  // namespace tavrix::test
