// Which properties a host may set, and when; and the notices that follow.
#include <gtest/gtest.h>

#include <functional>

#include "control/tavrix.h"
#include "base/rgba_picture.h"
#include "support/fake_platform.h"

namespace tavrix {
namespace {

// When a put is accepted: in both modes, at run time only, or in neither.
enum class Rule { Always, RunTimeOnly, ReadOnly };

// One row of the table below. The two functions let a single test drive properties of different
// types, one to set a value and one to tell whether it arrived.
struct Property {
    const char* name;
    Rule rule;
    std::function<void(Tavrix&)> put;     // puts a value other than the default
    // Must be false on a fresh control, or a refused put would look like an accepted one. That is
    // why the values put differ from the defaults, and why read-only numbers are just compared
    // with 0.
    std::function<bool(const Tavrix&)> changed;
};

// Built on first use and shared by later calls. A row's name is also the text expected in the
// container's notice, so it has to match exactly.
const std::vector<Property>& properties() {
    static const std::vector<Property> all = {
        {"Filename", Rule::Always, [](Tavrix& c) { c.put_Filename(u"a.mp3"); },
         [](const Tavrix& c) { return c.get_Filename() == u"a.mp3"; }},
        {"Trim", Rule::Always, [](Tavrix& c) { c.put_Trim(VFalse); },
         [](const Tavrix& c) { return c.get_Trim() == VFalse; }},
        {"Artist", Rule::RunTimeOnly, [](Tavrix& c) { c.put_Artist(u"x"); },
         [](const Tavrix& c) { return c.get_Artist() == u"x"; }},
        {"Song", Rule::RunTimeOnly, [](Tavrix& c) { c.put_Song(u"x"); },
         [](const Tavrix& c) { return c.get_Song() == u"x"; }},
        {"Album", Rule::RunTimeOnly, [](Tavrix& c) { c.put_Album(u"x"); },
         [](const Tavrix& c) { return c.get_Album() == u"x"; }},
        {"Year", Rule::RunTimeOnly, [](Tavrix& c) { c.put_Year(u"x"); },
         [](const Tavrix& c) { return c.get_Year() == u"x"; }},
        {"Comment", Rule::RunTimeOnly, [](Tavrix& c) { c.put_Comment(u"x"); },
         [](const Tavrix& c) { return c.get_Comment() == u"x"; }},
        {"Genre", Rule::RunTimeOnly, [](Tavrix& c) { c.put_Genre(u"x"); },
         [](const Tavrix& c) { return c.get_Genre() == u"x"; }},
        {"Track", Rule::RunTimeOnly, [](Tavrix& c) { c.put_Track(7); },
         [](const Tavrix& c) { return c.get_Track() == 7; }},
        {"PictureID", Rule::RunTimeOnly, [](Tavrix& c) { c.put_PictureID(25); },
         [](const Tavrix& c) { return c.get_PictureID() == 25; }},
        {"MPEGVersion", Rule::ReadOnly, [](Tavrix& c) { c.put_MPEGVersion(2); },
         [](const Tavrix& c) { return c.get_MPEGVersion() != 0; }},
        {"Layer", Rule::ReadOnly, [](Tavrix& c) { c.put_Layer(2); },
         [](const Tavrix& c) { return c.get_Layer() != 0; }},
        {"Bitrate", Rule::ReadOnly, [](Tavrix& c) { c.put_Bitrate(2); },
         [](const Tavrix& c) { return c.get_Bitrate() != 0; }},
        {"Frequency", Rule::ReadOnly, [](Tavrix& c) { c.put_Frequency(2); },
         [](const Tavrix& c) { return c.get_Frequency() != 0; }},
        {"Mode", Rule::ReadOnly, [](Tavrix& c) { c.put_Mode(2); }, [](const Tavrix& c) { return c.get_Mode() != 0; }},
        {"Copyright", Rule::ReadOnly, [](Tavrix& c) { c.put_Copyright(VTrue); },
         [](const Tavrix& c) { return c.get_Copyright() != 0; }},
        {"Original", Rule::ReadOnly, [](Tavrix& c) { c.put_Original(VTrue); },
         [](const Tavrix& c) { return c.get_Original() != 0; }},
        {"PrivateBit", Rule::ReadOnly, [](Tavrix& c) { c.put_PrivateBit(VTrue); },
         [](const Tavrix& c) { return c.get_PrivateBit() != 0; }},
        {"Emphasis", Rule::ReadOnly, [](Tavrix& c) { c.put_Emphasis(2); },
         [](const Tavrix& c) { return c.get_Emphasis() != 0; }},
        {"HaveTag", Rule::ReadOnly, [](Tavrix& c) { c.put_HaveTag(2); },
         [](const Tavrix& c) { return c.get_HaveTag() != 0; }},
        {"Length", Rule::ReadOnly, [](Tavrix& c) { c.put_Length(2); },
         [](const Tavrix& c) { return c.get_Length() != 0; }},
        {"PictureDescription", Rule::ReadOnly, [](Tavrix& c) { c.put_PictureDescription(u"x"); },
         [](const Tavrix& c) { return c.state().PictureDescription == u"x"; }},
    };
    return all;
}

// Turns the outcome of a put into a number: the error's own number when refused, 0 when accepted.
// Exceptions of other types pass through and fail the test.
int putError(Tavrix& c, const Property& p) {
    try {
        p.put(c);
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Tries each property at design time and at run time, with a new control and container each time,
// so that no value, notice or question carries over.
TEST(AccessRules, EveryPropertyInBothModes) {
    for (const bool runTime : {false, true}) {
        for (const Property& p : properties()) {
            SCOPED_TRACE(std::string(p.name) + (runTime ? " at run time" : " at design time"));
            test::FakePlatform test;
            test::FakeContainer container;
            container.runTime = runTime;
            Tavrix c(test.platform);
            c.setContainer(&container);
            // Called with the container already set and before the put, so the put meets a control
            // with its initial property values.
            c.InitProperties();

            int expected = 0;
            if (p.rule == Rule::RunTimeOnly && !runTime) expected = err::SetNotSupportedAtRuntime;
            // A read-only property is refused in both modes, but with a different error number in
            // each. Artist at design time gets the second of these numbers, and Layer gets it
            // there too.
            if (p.rule == Rule::ReadOnly) expected = runTime ? err::GetNotSupportedAtRuntime : err::SetNotSupportedAtRuntime;

            EXPECT_EQ(putError(c, p), expected);
            EXPECT_EQ(p.changed(c), expected == 0);
            // An accepted put sends one notice with the property's name, a refused one sends none.
            EXPECT_EQ(container.notices, expected ? std::vector<std::string>{} : std::vector<std::string>{p.name});
            // Properties settable in both modes do not ask for the mode. The others ask once, the
            // read-only ones included, since their error number depends on the answer.
            EXPECT_EQ(container.userModeQuestions, p.rule == Rule::Always ? 0 : 1);
        }
    }
}

// The container changes its mode between puts on one control, so an answer kept from an earlier
// put would give the wrong result.
TEST(AccessRules, UserModeIsAskedAfreshOnEveryPut) {
    test::FakePlatform test;
    test::FakeContainer container;
    Tavrix c(test.platform);
    c.setContainer(&container);
    container.runTime = false;
    EXPECT_THROW(c.put_Artist(u"one"), RuntimeError);
    container.runTime = true;
    // Longer than a tag field on purpose: the property keeps the text whole, and the put does not
    // cut it.
    c.put_Artist(u"A name much longer than the thirty bytes of a tag field");
    EXPECT_EQ(c.get_Artist(), u"A name much longer than the thirty bytes of a tag field");
    container.runTime = false;
    EXPECT_THROW(c.put_Artist(u"three"), RuntimeError);
    // Two refused puts and one accepted make three questions, but only the accepted one leaves a
    // notice.
    EXPECT_EQ(container.userModeQuestions, 3);
    EXPECT_EQ(container.notices, std::vector<std::string>{"Artist"});
}

TEST(AccessRules, AlwaysSettablePutsNotifyEvenWhenUnchanged) {
    test::FakePlatform test;
    test::FakeContainer container;
    Tavrix c(test.platform);
    c.setContainer(&container);
    c.put_Filename(u"same.mp3");
    c.put_Filename(u"same.mp3");
    // True is already the value here, as the table above uses False as the one that differs. The
    // notice comes nevertheless.
    c.put_Trim(VTrue);
    EXPECT_EQ(container.notices, (std::vector<std::string>{"Filename", "Filename", "Trim"}));
}

// A picture put raises no error even at design time, yet has no effect: the old picture stays, no
// notice is sent and the mode is not asked for.
TEST(AccessRules, PicturePutIsAcceptedAndKeptNowhere) {
    test::FakePlatform test;
    test::FakeContainer container;
    container.runTime = false;
    Tavrix c(test.platform);
    c.setContainer(&container);
    c.InitProperties();
    // Kept to compare by reference later, so a control that took over the new picture would be
    // noticed.
    const PictureRef slotPicture = c.get_Picture();
    // A single pixel of four bytes, enough to be a picture distinct from the control's own.
    const auto other = std::make_shared<const RgbaPicture>(PictureKind::Bitmap, 1, 1, std::vector<std::uint8_t>{1, 2, 3, 255});
    c.putref_Picture(other);
    EXPECT_EQ(c.get_Picture(), slotPicture);
    EXPECT_TRUE(container.notices.empty());
    EXPECT_EQ(container.userModeQuestions, 0);
}

// With no container to ask, a put limited to run time succeeds. Read-only properties stay refused,
// so the missing container does not lift the rules.
TEST(AccessRules, WithoutAContainerTheControlIsAtRunTime) {
    test::FakePlatform test;
    Tavrix c(test.platform);
    c.put_Song(u"free");
    EXPECT_EQ(c.get_Song(), u"free");
    EXPECT_THROW(c.put_Layer(1), RuntimeError);
}

}  // namespace
}  // namespace tavrix
