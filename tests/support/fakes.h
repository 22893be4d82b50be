#pragma once
// Stand-ins for the host around a control: a container that records what the
// control tells it, a user interface that records what it is asked to show,
// and a platform that uses them beside the real Linux parts.
#include <functional>
#include <string>
#include <vector>

#include "about/about_form.h"
#include "linux/linux_platform.h"
#include "platform/container.h"
#include "platform/host_ui.h"
#include "platform/platform.h"

namespace tavrix::testing {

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

class FakeUrlOpener final : public UrlOpener {
public:
    std::vector<std::string> opened;
    void open(const Text& url) override { opened.push_back(toUtf8(url)); }
};

// Shows a form by handing it to the test's own code, which plays the user.
class FakeHostUI final : public HostUI {
public:
    std::function<void(const AboutForm&)> user;
    std::vector<const AboutForm*> shown;
    int open = 0;  // forms showing right now

    void messageBox(const Text&) override {}
    void doEvents() override {}
    void showModal(const AboutForm& form) override {
        shown.push_back(&form);
        ++open;
        if (user) user(form);
        --open;
    }
};

struct TestPlatform {
    linux_platform::LinuxPlatform real;
    FakeHostUI ui;
    FakeUrlOpener urls;
    Platform platform{real.platform().files, real.platform().tempFiles, real.platform().pictureLoader,
                      real.platform().components, ui, urls};
};

}  // namespace tavrix::testing
