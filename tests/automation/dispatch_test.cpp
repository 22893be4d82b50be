// The control as an automation client drives it: lookup, invocation, the
// platform's coercion, failures, by-reference arguments and events.
#include <gtest/gtest.h>

#include "automation/tavrix_dispatch.h"
#include "control/tavrix.h"
#include "fixtures/tag_builder.h"
#include "support/fake_platform.h"
#include "support/integer_boundaries.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using fixtures::TagBuilder;

// Drives the control as a late-bound client would: a member name becomes an identifier, and the
// identifier, a flag and a list of Variants go to invoke. The fixture's get, put and call helpers
// wrap that path, and most checks compare what comes back with the control's own getters or with a
// fixed value. Tests that need a file write it into the scratch folder, put Filename and then call
// Read, in that order. Googletest builds a new fixture for each test, so no control state passes
// from one test to the next.
class DispatchTest : public ::testing::Test {
protected:
    // Fields are built in the order they are declared, so test must stay above control and control
    // above dispatch, since each is handed to the next. Destruction runs the other way, so
    // dispatch goes before the control it refers to.
    DispatchTest() : control(test.platform), dispatch(control) {
        control.setContainer(&container);
        control.InitProperties();
    }

    // An unknown name records a failure but doesn't stop the test: 0 is returned and the invoke
    // that follows still runs with it.
    DispId id(std::u16string_view name) {
        const auto found = dispatch.idOfName(name);
        EXPECT_TRUE(found) << toUtf8(name);
        return found.value_or(0);
    }
    DispatchResult get(std::u16string_view name) { return dispatch.invoke(id(name), InvokePropertyGet, {}); }
    // The value is a copy and the span covers just that copy, so it is valid only until this call
    // returns.
    DispatchResult put(std::u16string_view name, Variant value) {
        return dispatch.invoke(id(name), InvokePropertyPut, std::span(&value, 1));
    }
    // The vector is the helper's own, but a VariantRef inside it still points at the caller's
    // variable. That is how tests see what a member writes back.
    DispatchResult call(std::u16string_view name, std::vector<Variant> args = {}) {
        return dispatch.invoke(id(name), InvokeMethod, args);
    }
    // A file with two text frames, read into the control.
    void readTwoTextFrames() {
        const std::string path = dir.file("two.mp3");
        // The s suffix keeps the leading zero byte, which in an ID3v2 text frame states the
        // encoding. As a plain C string the literal would end there and the frame would be empty.
        TagBuilder().v23().frame("TIT2", "\0Title"s).frame("TPE1", "\0Artist"s).audioFrames(2).writeTo(path);
        // ASSERT leaves only this helper, so a calling test carries on after a failure here.
        ASSERT_TRUE(put(u"Filename", fromUtf8(path)).ok());
        ASSERT_TRUE(call(u"Read").ok());
    }

    test::FakePlatform test;
    test::FakeContainer container;
    test::ScratchDir dir;
    Tavrix control;
    TavrixDispatch dispatch;
};

TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCase) {
    EXPECT_EQ(dispatch.idOfName(u"filename"), 0x68030016);
    EXPECT_EQ(dispatch.idOfName(u"DECODETCON"), 0x6003001e);
    EXPECT_EQ(dispatch.idOfName(u"ShowAbout"), -552);
    // A name one letter short is not matched as a prefix.
    EXPECT_EQ(dispatch.idOfName(u"Filenam"), std::nullopt);
    // This has the same length as Filename, with an accented letter in place of the e. Ignoring
    // case must not turn into ignoring accents.
    EXPECT_EQ(dispatch.idOfName(u"Fil\u00e9name"), std::nullopt);
}

TEST_F(DispatchTest, InvokesEachKindOfMember) {
    ASSERT_TRUE(put(u"Artist", Text(u"Queen")).ok());
    EXPECT_EQ(control.get_Artist(), u"Queen");
    const DispatchResult artist = get(u"Artist");
    ASSERT_TRUE(artist.ok());
    EXPECT_EQ(std::get<Text>(artist.value), u"Queen");

    EXPECT_EQ(std::get<VariantBool>(get(u"Trim").value).value, VTrue);
    // Mode is an enumeration and travels as a Long, while PictureID is a plain 16-bit Integer. The
    // alternative held matters here, not just the number.
    EXPECT_TRUE(std::holds_alternative<Long>(get(u"Mode").value));
    EXPECT_TRUE(std::holds_alternative<Integer>(get(u"PictureID").value));
    const DispatchResult picture = get(u"Picture");
    ASSERT_TRUE(picture.ok());
    // With no file read, Picture still gives an object that can be asked whether it is empty, not
    // a null reference.
    EXPECT_TRUE(std::get<ObjectRef>(picture.value).picture->isEmpty());

    // Picture has no plain put, so the put helper with its InvokePropertyPut flag can't be used.
    // The span also needs a named variable to point at.
    Variant nothing = ObjectRef::nothing();
    EXPECT_TRUE(dispatch.invoke(id(u"Picture"), InvokePropertyPutRef, std::span(&nothing, 1)).ok());
    // The lists do not exist before the first Clear or Read.
    EXPECT_EQ(call(u"TextFrameNum").error->number(), err::SubscriptOutOfRange);
    EXPECT_TRUE(call(u"Clear").ok());
    // After Clear the list exists with no entries, so the same call that failed above now returns
    // 0.
    EXPECT_EQ(std::get<Integer>(call(u"TextFrameNum").value), 0);
}

TEST_F(DispatchTest, ArgumentsAreCoerced) {
    struct Case {
        Variant value;
        int error;
        Integer stored;
    };
    // Track is a 16-bit integer. True is stored as -1, 2.5 gives 2 and not 3, and 70000 is beyond
    // 32767 and overflows. Text that isn't a number and an object reference are type mismatches.
    const Case cases[] = {
        {Text(u"12"), 0, 12},
        {Long{300}, 0, 300},
        {2.5, 0, 2},
        {VariantBool{VTrue}, 0, -1},
        {Text(u"twelve"), err::TypeMismatch, 0},
        {Long{70000}, err::Overflow, 0},
        {ObjectRef::nothing(), err::TypeMismatch, 0},
    };
    for (const Case& c : cases) {
        // Starting from 0 makes the stored column meaningful for refused values: a 0 there shows
        // that the failed put left Track alone.
        control.put_Track(0);
        const DispatchResult r = put(u"Track", c.value);
        EXPECT_EQ(r.ok() ? 0 : r.error->number(), c.error);
        EXPECT_EQ(control.get_Track(), c.stored);
        // The status is worked out from the error number, so the two ways of reporting one failure
        // must agree.
        const DispatchStatus expected = c.error == err::TypeMismatch ? DispatchStatus::TypeMismatch
                                        : c.error == err::Overflow   ? DispatchStatus::Overflow
                                                                     : DispatchStatus::Ok;
        EXPECT_EQ(r.status, expected);
    }
    ASSERT_TRUE(put(u"Trim", Integer{0}).ok());
    EXPECT_EQ(control.get_Trim(), VFalse);
    // Coercion also runs from number to text: Integer 5 becomes the file name "5".
    ASSERT_TRUE(put(u"Filename", Integer{5}).ok());
    EXPECT_EQ(control.get_Filename(), u"5");
}

// Track and PictureID take every 16-bit value, however the caller gives it,
// and keep their value when one beyond either end is refused.
TEST_F(DispatchTest, TrackAndPictureIdTakeTheWhole16BitRange) {
    for (const char16_t* name : {u"Track", u"PictureID"}) {
        for (const auto& row : test::integerBoundaries()) {
            SCOPED_TRACE(toUtf8(name) + " put as " + test::describe(row.in));
            // 5 is put before each row so that a refused value can be seen to leave it in place.
            // Without this the value left by the previous row would be compared.
            ASSERT_TRUE(put(name, Integer{5}).ok());
            const DispatchResult r = put(name, row.in);
            EXPECT_EQ(r.ok() ? 0 : r.error->number(), row.error);
            const DispatchResult now = get(name);
            ASSERT_TRUE(now.ok());
            EXPECT_EQ(std::get<Integer>(now.value), row.error ? 5 : row.expected);
        }
    }
}

TEST_F(DispatchTest, FailuresCarryNumberAndText) {
    struct Case {
        DispId id;
        unsigned flags;
        std::vector<Variant> args;
        DispatchStatus status;
        int number;
        const char* text;  // the platform's standard text for the number, as a host shows it
    };
    constexpr const char* kNoMember = "Object doesn't support this property or method";
    constexpr const char* kWrongCount = "Wrong number of arguments or invalid property assignment";
    // Clear with the get flag gives 438, not a count error, because the flag doesn't fit the
    // member. Where the flag fits, a wrong count gives 450: Clear with one argument, TextFrame
    // with none, a put of Artist with no value. The put of MPEGVersion has a fitting flag and
    // count and still fails, so its status is Exception.
    const Case cases[] = {
        {12345, InvokeMethod, {}, DispatchStatus::MemberNotFound, 438, kNoMember},
        {0x60030017, InvokePropertyGet, {}, DispatchStatus::MemberNotFound, 438, kNoMember},  // Clear
        {0x68030002, InvokePropertyPut, {ObjectRef::nothing()}, DispatchStatus::MemberNotFound, 438,
         kNoMember},  // Picture has only a put by reference
        {0x60030017, InvokeMethod, {Integer{1}}, DispatchStatus::BadParamCount, 450, kWrongCount},
        {0x6003001f, InvokeMethod, {}, DispatchStatus::BadParamCount, 450, kWrongCount},
        {0x6803000b, InvokePropertyPut, {}, DispatchStatus::BadParamCount, 450, kWrongCount},
        {0x68030015, InvokePropertyPut, {Integer{2}}, DispatchStatus::Exception, 393,
         "Get not supported at runtime"},
    };
    for (const Case& c : cases) {
        // The table is const, but invoke takes a span of writable Variants, so each row's
        // arguments are copied first.
        std::vector<Variant> args = c.args;
        const DispatchResult r = dispatch.invoke(c.id, c.flags, args);
        EXPECT_EQ(r.status, c.status) << c.id;
        // The error is dereferenced in the next lines, so its absence has to end the test here.
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->number(), c.number);
        EXPECT_EQ(r.error->description(), c.text);
    }
    // A method's own failure, with the file system's number.
    ASSERT_TRUE(put(u"Filename", Text(u"/nonexistent/x.mp3")).ok());
    EXPECT_EQ(call(u"Read").error->number(), err::FileNotFound);
    // A script engine may ask for a method or a property get at once.
    EXPECT_TRUE(dispatch.invoke(id(u"Filename"), InvokeMethod | InvokePropertyGet, {}).ok());
}

TEST_F(DispatchTest, DecodeTconEmptiesTheCallersVariable) {
    // The text decodes in three parts: (17) is Rock, (CR) is Cover, and Live is kept as written.
    Variant text = Text(u"(17)(CR)Live");
    const DispatchResult r = call(u"DecodeTCON", {VariantRef{&text}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(std::get<Text>(r.value), u"RockCoverLive");
    EXPECT_EQ(std::get<Text>(text), u"");

    // Passed by value, or by reference as another type, the caller's value stays.
    Variant number = Integer{17};
    // The parameter is a string by reference, but the variable holds an Integer. It is converted
    // to "17", which has no parentheses and comes back as it is, and the variable keeps its number
    // and type.
    EXPECT_EQ(std::get<Text>(call(u"DecodeTCON", {VariantRef{&number}}).value), u"17");
    EXPECT_EQ(std::get<Integer>(number), 17);
    EXPECT_TRUE(call(u"DecodeTCON", {Text(u"(2)")}).ok());
}

TEST_F(DispatchTest, AccessorsLeaveFrameNumberAsItWas) {
    readTwoTextFrames();
    // Frame numbers start at 1, so 2 picks the second frame written: its text is Artist and its
    // name TPE1.
    for (const char16_t* accessor : {u"TextFrame", u"TextFrameName"}) {
        Variant frameNumber = Integer{2};
        const DispatchResult r = call(accessor, {VariantRef{&frameNumber}});
        ASSERT_TRUE(r.ok()) << toUtf8(accessor);
        // Comparing with a string_view compares characters. Two bare pointers would compare
        // addresses.
        EXPECT_EQ(std::get<Text>(r.value), accessor == std::u16string_view(u"TextFrame") ? u"Artist" : u"TPE1");
        EXPECT_EQ(std::get<Integer>(frameNumber), 2);
    }
    // With two frames, 3 is the first number past the end.
    Variant outOfRange = Integer{3};
    EXPECT_EQ(call(u"TextFrame", {VariantRef{&outOfRange}}).error->number(), err::SubscriptOutOfRange);
    EXPECT_EQ(std::get<Integer>(outOfRange), 3);
    Variant asText = Text(u"1");
    EXPECT_EQ(std::get<Text>(call(u"TextFrame", {VariantRef{&asText}}).value), u"Title");
}

// A sink reached only through dispatch, as a script engine's is.
class ScriptSink final : public Dispatch {
public:
    // ErrNum values in the order they arrived, taken before the variable is overwritten.
    std::vector<Integer> heard;
    Integer replaceWith = 0;
    std::optional<DispId> idOfName(std::u16string_view name) override {
        return sameNameIgnoringCase(name, "Error") ? std::optional<DispId>(1) : std::nullopt;
    }
    // The sink checks the shape of the call, records ErrNum, overwrites the caller's variable and
    // then reports a failure. EXPECT doesn't stop it, so the missing reference needs its own early
    // return.
    DispatchResult invoke(DispId id, unsigned flags, std::span<Variant> args) override {
        EXPECT_EQ(id, 1);
        EXPECT_EQ(flags, InvokeMethod);
        EXPECT_EQ(args.size(), 1u);
        const auto* ref = std::get_if<VariantRef>(&args[0]);
        EXPECT_TRUE(ref) << "ErrNum goes by reference";
        if (!ref) return {};
        heard.push_back(std::get<Integer>(*ref->target));
        *ref->target = replaceWith;
        return DispatchResult::failure(DispatchStatus::Exception, RuntimeError(5));
    }
};

TEST_F(DispatchTest, EventSinksAreReachedByDispatchIdOne) {
    const std::string path = dir.file("v24.mp3");
    TagBuilder().id3v2(4).frame("TIT2", "\0x"s).audioFrames(2).writeTo(path);
    ScriptSink first, second;
    first.replaceWith = 0;
    second.replaceWith = 999;
    dispatch.advise(first);
    dispatch.advise(second);
    ASSERT_TRUE(put(u"Filename", fromUtf8(path)).ok());
    // Neither a handler's change to ErrNum nor its failure reaches the control.
    EXPECT_TRUE(call(u"Read").ok());
    EXPECT_EQ(first.heard, std::vector<Integer>{100});
    // The first sink has already written 0 into its ErrNum, yet the second still hears 100. A
    // change by one sink must not show in the next.
    EXPECT_EQ(second.heard, std::vector<Integer>{100});

    dispatch.unadvise(first);
    EXPECT_TRUE(call(u"Read").ok());
    // The second Read reaches only the sink still advised, so the first stays at one event and the
    // second goes to two.
    EXPECT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(second.heard.size(), 2u);
}

TEST_F(DispatchTest, EveryPropertyGetReturnsItsMember) {
    readTwoTextFrames();
    // The loop follows the type library, so a property added there is covered without a change
    // here. It checks only that each get succeeds; the values are compared for the four properties
    // below.
    for (const typelib::Member& m : typelib::tavrixTypeLibrary().members) {
        if (m.kind != typelib::MemberKind::PropertyGet) continue;
        const DispatchResult r = dispatch.invoke(m.id, InvokePropertyGet, {});
        EXPECT_TRUE(r.ok()) << m.name;
    }
    EXPECT_EQ(std::get<Long>(get(u"HaveTag").value), control.get_HaveTag());
    EXPECT_EQ(std::get<Integer>(get(u"Bitrate").value), control.get_Bitrate());
    EXPECT_EQ(std::get<Long>(get(u"Frequency").value), control.get_Frequency());
    EXPECT_EQ(std::get<Text>(get(u"Filename").value), control.get_Filename());
}

}  // namespace
}  // namespace tavrix
