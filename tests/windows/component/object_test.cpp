// The component's object as containers and automation clients reach it:
// created through the component file's class factory, called through
// IDispatch, with its events, errors, persistence and container.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <olectl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation/type_library.h"
#include "control/member_table.h"
#include "com_test_support.h"
#include "control_files.h"
#include "fixtures/tag_builder.h"
#include "scratch_folder.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

// The runtime errors share the high word 0x800A and carry the error number in the low word: 0x35
// is 53, 9 is 9, 0x0D is 13, 0x17E is 382 and 0x189 is 393.
// EveryMemberIsFoundByNameAndInvokedByDispatchId relies on that high word to tell a member's own
// error from other failures.
constexpr SCODE kFileNotFound = static_cast<SCODE>(0x800A0035);
constexpr SCODE kSubscriptOutOfRange = static_cast<SCODE>(0x800A0009);
constexpr SCODE kTypeMismatch = static_cast<SCODE>(0x800A000D);
constexpr SCODE kSetNotSupportedAtRuntime = static_cast<SCODE>(0x800A017E);  // 382
constexpr SCODE kSetNotPermitted = static_cast<SCODE>(0x800A0189);           // 393

const component::Identity& ids() { return component::identity(); }

ComRef<IClassFactory> factory() { return classFactory(); }
ComRef<IDispatch> newObject() { return newControl(); }

// A client site whose ambient properties answer UserMode.
class Site final : public AmbientClientSite<> {
public:
    // Clears the out pointer first, because COM requires null there when E_NOINTERFACE is
    // returned. IUnknown is answered through the IOleClientSite side, the same one on each query,
    // since COM compares IUnknown pointers to decide whether two references are one object.
    // IDispatch has to be offered as well, as ambient properties are read through it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (answer<IOleClientSite>(iid, IID_IUnknown, object) || answer<IOleClientSite>(iid, IID_IOleClientSite, object) ||
            answer<IDispatch>(iid, IID_IDispatch, object))
            return S_OK;
        return E_NOINTERFACE;
    }
};

// Brackets each test with COM start-up and a leak check. googletest builds a new fixture for each
// test and destroys it after TearDown, so dir is still there while the objects of the test body
// are released.
class ComponentObject : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes googletest skip the test body, so the tests can use the
        // module's entry points without testing them again.
        ASSERT_TRUE(componentModule().handle) << "cannot load " << std::string(componentPath().begin(), componentPath().end());
        ASSERT_TRUE(componentModule().getClassObject && componentModule().canUnloadNow);
        // COM is started on the test's thread as a single-threaded apartment; the class factory
        // calls, streams and pictures used by the tests come after this.
        CoInitialize(nullptr);
    }
    void TearDown() override {
        // References held by locals of the test body are gone by now, so S_FALSE means that a
        // reference leaked or a server lock was left behind. The question has to come before
        // CoUninitialize, while COM is still running for the component.
        EXPECT_EQ(componentModule().canUnloadNow(), S_OK) << "an object of the component outlived the test";
        CoUninitialize();
    }
    ScratchFolder dir;
};

// Follows the module's answer to DllCanUnloadNow through the life of an object, of a factory and
// of a server lock. S_OK means it may be unloaded, S_FALSE that something still needs it.
TEST_F(ComponentObject, StaysLoadedWhileObjectsLiveOrTheServerIsLocked) {
    EXPECT_EQ(componentModule().canUnloadNow(), S_OK);
    {
        ComRef<IDispatch> object = newObject();
        ASSERT_TRUE(object);
        EXPECT_EQ(componentModule().canUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(componentModule().canUnloadNow(), S_OK);
    ComRef<IClassFactory> f = factory();
    ASSERT_TRUE(f);
    EXPECT_EQ(componentModule().canUnloadNow(), S_OK) << "a factory alone does not hold the module";
    // The lock is taken through one factory reference, which is then dropped, and is undone
    // through a newly fetched one. It therefore has to count for the module and not for the
    // reference that took it. Without the matching LockServer(FALSE), the later S_OK expectations
    // and the one in TearDown would fail.
    f->LockServer(TRUE);
    f = ComRef<IClassFactory>();
    EXPECT_EQ(componentModule().canUnloadNow(), S_FALSE);
    factory()->LockServer(FALSE);
    EXPECT_EQ(componentModule().canUnloadNow(), S_OK);

    ComRef<IUnknown> aggregated;
    // The temporary object serves as the outer unknown and lives until the end of this full
    // expression. IID_IUnknown is the one interface COM lets an aggregating caller ask for, so the
    // outer object is the only reason left to refuse.
    EXPECT_EQ(factory()->CreateInstance(newObject().get(), IID_IUnknown, aggregated.putVoid()),
              CLASS_E_NOAGGREGATION);
    ComRef<IClassFactory> other;
    // An interface ID stands in for a class ID that the module does not serve.
    EXPECT_EQ(componentModule().getClassObject(IID_IDispatch, IID_IClassFactory, other.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    // The refused creation and the refused class request must leave no count behind, and the
    // temporary outer object is released by now.
    EXPECT_EQ(componentModule().canUnloadNow(), S_OK);
}

TEST_F(ComponentObject, ReadsAFileThroughItsMembersByName) {
    Client control(newObject());
    // The accented letter in the name makes the path travel as wide characters from the put
    // through to the opening of the file.
    const std::wstring path = writeFile(dir, L"t\u00e9st.mp3", taggedFile());
    ASSERT_EQ(control.putText(L"Filename", path).hr, S_OK);
    ASSERT_EQ(control.call(L"Read").hr, S_OK);

    EXPECT_EQ(control.getText(L"Artist"), L"Artist");
    EXPECT_EQ(control.getText(L"Genre"), L"Rock");
    EXPECT_EQ(control.getText(L"filename"), path) << "names are matched without regard to case";
    // Each member's result comes in its declared type.
    struct Case {
        const wchar_t* name;
        VARTYPE type;
        long value;
    };
    // typeOf is compared as well as the value, because a Track returned as VT_I4 would still read
    // as 7. Trim expects -1, the number that VARIANT_TRUE converts to.
    for (const Case& c : {Case{L"Track", VT_I2, 7}, Case{L"Bitrate", VT_I2, 128}, Case{L"Frequency", VT_I4, 44100},
                          Case{L"HaveTag", VT_I4, 3}, Case{L"Mode", VT_I4, 1}, Case{L"Trim", VT_BOOL, -1},
                          Case{L"Copyright", VT_BOOL, 0}, Case{L"TextFrameNum", VT_I2, 1}}) {
        EXPECT_EQ(control.typeOf(c.name), c.type) << std::string(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(control.getLong(c.name), c.value) << std::string(c.name, c.name + wcslen(c.name));
    }

    // A frame number by reference, as a typed reference or a plain value.
    short number = 1;
    // The reference points at the local number, which has to outlive the call. The next call
    // passes the same frame number 1 as a plain VT_I4 value, so both forms have to be converted to
    // the declared parameter.
    VARIANT byRef = referenceTo(number);
    Var name;
    EXPECT_EQ(control.invoke(L"TextFrameName", DISPATCH_METHOD, {byRef}, &name).hr, S_OK);
    EXPECT_EQ(textOf(name.v), L"TPE2");
    VARIANT plain;
    plain.vt = VT_I4;
    plain.lVal = 1;
    Var value;
    EXPECT_EQ(control.invoke(L"TextFrame", DISPATCH_METHOD, {plain}, &value).hr, S_OK);
    EXPECT_EQ(textOf(value.v), L"Band");

    // The name is looked up in capitals, and the full 32-bit dispatch ID is compared, since
    // clients may store the number and call with it later.
    EXPECT_EQ(control.idOf(L"ARTIST"), 0x6803000b);
    EXPECT_EQ(control.idOf(L"NoSuchMember"), DISPID_UNKNOWN);
    // Three kinds of caller mistake give three different codes: an argument for a method that
    // takes none, text that is no number for a numeric property, and an unknown dispatch ID. They
    // come back as the HRESULT itself and not as DISP_E_EXCEPTION, which is kept for errors raised
    // by a member.
    EXPECT_EQ(control.invoke(L"Read", DISPATCH_METHOD, {plain}).hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(control.putText(L"Track", L"seven").hr, DISP_E_TYPEMISMATCH);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // No name leads to this ID, so Invoke is called directly with an empty parameter block.
    // Result, exception and argument-error pointers are null, which IDispatch allows.
    EXPECT_EQ(control.object()->Invoke(0x12345, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

// Every row of the member table, found by its name and invoked by its
// dispatch ID in its own way: the member is reached (success, or the
// member's own runtime error), and a result comes in the row's type.
TEST_F(ComponentObject, EveryMemberIsFoundByNameAndInvokedByDispatchId) {
    // Reading a tagged file first gives the property gets real values, which the puts further down
    // hand back.
    Client control(newObject());
    ASSERT_EQ(control.putText(L"Filename", writeFile(dir, L"every.mp3", taggedFile())).hr, S_OK);
    ASSERT_EQ(control.call(L"Read").hr, S_OK);

    // Maps a declared type to the VARIANT type a caller sees. None becomes VT_EMPTY, so a member
    // without a result must leave the result variable empty.
    const auto vtOf = [](ValueType type) -> VARTYPE {
        switch (type) {
            case ValueType::None: return VT_EMPTY;
            case ValueType::Int16: return VT_I2;
            case ValueType::Boolean: return VT_BOOL;
            case ValueType::String: return VT_BSTR;
            case ValueType::PictureObject: return VT_DISPATCH;
            default: return VT_I4;  // 32-bit numbers and the enumerations
        }
    };
    // Keyed by dispatch ID, because the get and put rows of one property share it. A put finds a
    // value here only if its get row came earlier in the table; otherwise it falls back to the
    // default for its type.
    std::map<DISPID, std::unique_ptr<Var>> got;  // what each property get gave, for its put
    for (const Member& m : kMembers) {
        const std::wstring name(m.name.begin(), m.name.end());
        // The kind is part of the trace because one name can stand in several rows, such as a get
        // and its put.
        SCOPED_TRACE(std::string(m.name) + " " + std::to_string(static_cast<int>(m.kind)));
        EXPECT_EQ(control.idOf(name), m.id);
        if (m.id == kDispIdAboutBox) continue;  // a modal window: the About box's suite shows it

        // Arguments in declared order: 1 for numbers (the first entry of a
        // list), a genre reference for text; a put's value is what its get gave.
        std::vector<Var> values(m.parameters.size());
        // byRefTargets holds the real argument values, while values holds what is passed: either a
        // reference to the target or a copy of it. Both vectors get their full size up front,
        // because growing byRefTargets would move its elements and leave the pvarVal pointers
        // dangling.
        std::vector<Var> byRefTargets(m.parameters.size());
        for (std::size_t i = 0; i < m.parameters.size(); ++i) {
            const Parameter& p = m.parameters[i];
            VARIANT& v = byRefTargets[i].v;
            // The value of a put is its last declared parameter; parameters before it are indexes
            // and get the defaults below. For a put with one parameter, i is 0 and 0 + 1 equals
            // the size, so that parameter is the value.
            const bool isPutValue = (m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef) &&
                                    i + 1 == m.parameters.size() && got.count(m.id);
            if (isPutValue) {
                VariantCopy(&v, &got[m.id]->v);
            } else if (p.type == ValueType::String) {
                // This text is valid input for the genre decoder, where 17 stands for Rock, and is
                // ordinary text for other string parameters.
                Var::text(v, L"(17)");
            } else if (p.type == ValueType::Boolean) {
                v.vt = VT_BOOL;
                v.boolVal = VARIANT_TRUE;
            } else if (p.type == ValueType::PictureObject) {
                v.vt = VT_DISPATCH;
                v.pdispVal = nullptr;
            } else {
                v.vt = vtOf(p.type);
                if (v.vt == VT_I2)
                    v.iVal = 1;
                else
                    v.lVal = 1;
            }
            if (p.byRef) {
                // The passed VARIANT only borrows the target. VariantClear frees nothing behind a
                // VT_BYREF value, so the string or object stays owned by byRefTargets and is
                // released once.
                values[i].v.vt = VT_BYREF | VT_VARIANT;
                values[i].v.pvarVal = &v;
            } else {
                VariantCopy(&values[i].v, &v);
            }
        }
        // These are shallow copies that own nothing. The strings and objects stay with values and
        // byRefTargets, which both live past the Invoke below.
        std::vector<VARIANT> args;
        for (const Var& value : values) args.push_back(value.v);
        WORD flags = DISPATCH_METHOD;
        if (m.kind == MemberKind::PropertyGet) flags = DISPATCH_PROPERTYGET;
        if (m.kind == MemberKind::PropertyPut) flags = DISPATCH_PROPERTYPUT;
        if (m.kind == MemberKind::PropertyPutRef) flags = DISPATCH_PROPERTYPUTREF;
        // Covers both put kinds. A put has no result, so Invoke gets a null result pointer for it
        // and the type comparison below is skipped.
        const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        InvokeParams params(args, flags);
        auto result = std::make_unique<Var>();
        OwnedExcepInfo info;
        UINT argError = 0;
        const HRESULT hr = control.object()->Invoke(m.id, IID_NULL, 0, flags, params.get(),
                                                    put ? nullptr : &result->v, info.get(), &argError);
        // Masking keeps the high word: 0x800A0009 and 0x800A0189 both become 0x800A0000 and pass,
        // while a general failure such as E_FAIL, 0x80004005, becomes 0x80000000 and does not. Any
        // other HRESULT than S_OK fails in the branch below.
        if (hr == DISP_E_EXCEPTION) {
            // The member ran and raised a runtime error of its own.
            EXPECT_EQ(static_cast<unsigned long>(info->scode) & 0xFFFF0000ul, 0x800A0000ul);
        } else {
            EXPECT_EQ(hr, S_OK);
            if (!put) {
                EXPECT_EQ(result->v.vt, vtOf(m.result));
            }
        }
        // Only gets without parameters are kept, as the value of an indexed get would depend on
        // its index. The unique_ptr moves the whole Var, so ownership of its string or object
        // passes to the map without a copy.
        if (m.kind == MemberKind::PropertyGet && hr == S_OK && m.parameters.empty()) got[m.id] = std::move(result);
    }
}

// DecodeTCON takes the leading genre references off the caller's text and returns their names, so
// one call has two outputs: the result and the changed variable. A null result in a row means that
// the call fails and only the variable is compared.
TEST_F(ComponentObject, ByReferenceArgumentsComeBackToTheCallersVariable) {
    Client control(newObject());
    struct Case {
        VARTYPE reference;  // how the caller passes its variable
        const wchar_t* text;
        HRESULT hr;
        SCODE scode;
        const wchar_t* result;
        const wchar_t* variableAfter;
    };
    // In the first row 17 gives Rock and 6 gives Grunge, and the variable ends empty. In the
    // second, the text after (4) is taken into the result too. In the third, (RX) is accepted but
    // the lowercase (cr) is a type mismatch, and in the fourth 256 is out of range; there the
    // variable keeps just the text after the failing reference.
    for (const Case& c : {
             Case{VT_BYREF | VT_VARIANT, L"(17)(6)", S_OK, 0, L"RockGrunge", L""},
             Case{VT_BYREF | VT_BSTR, L"(4)Eurodisco", S_OK, 0, L"DiscoEurodisco", L""},
             // A failing reference leaves what followed it.
             Case{VT_BYREF | VT_VARIANT, L"(RX)(cr)tail", DISP_E_EXCEPTION, kTypeMismatch, nullptr, L"tail"},
             Case{VT_BYREF | VT_BSTR, L"(256)rest", DISP_E_EXCEPTION, kSubscriptOutOfRange, nullptr, L"rest"},
         }) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        VARIANT variable;
        Var::text(variable, c.text);
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = c.reference;
        // One form points at the whole VARIANT, the other only at the BSTR inside it. Either way
        // the callee replaces the string in variable, whose type must still be VT_BSTR afterwards,
        // and the VariantClear below frees whatever string is left there.
        if (c.reference == (VT_BYREF | VT_VARIANT))
            arg.pvarVal = &variable;
        else
            arg.pbstrVal = &variable.bstrVal;
        Var result;
        const CallResult r = control.invoke(L"DecodeTCON", DISPATCH_METHOD, {arg}, &result);
        EXPECT_EQ(r.hr, c.hr);
        EXPECT_EQ(r.scode, c.scode);
        if (c.result) {
            EXPECT_EQ(textOf(result.v), c.result);
        }
        EXPECT_EQ(variable.vt, VT_BSTR);
        EXPECT_EQ(textOf(variable), c.variableAfter);
        VariantClear(&variable);
    }
}

TEST_F(ComponentObject, AFailingMemberReportsItsErrorNumberTextAndSource) {
    Client control(newObject());
    // The path lies in the test's own folder and no file is written there, so the put is accepted
    // and the failure comes from Read.
    ASSERT_EQ(control.putText(L"Filename", (dir.path() / L"missing.mp3").wstring()).hr, S_OK);
    const CallResult r = control.call(L"Read");
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.scode, kFileNotFound);
    EXPECT_EQ(r.source, L"KoratelTavrix3.Tavrix");
    EXPECT_EQ(r.description, L"File not found");

    // The same error as the thread's error object, for clients that ask it.
    ComRef<ISupportErrorInfo> supports = ComRef<IDispatch>::share(control.object()).query<ISupportErrorInfo>(
        IID_ISupportErrorInfo);
    ASSERT_TRUE(supports);
    // A client has to ask this before it trusts the thread's error object, which could otherwise
    // stem from an unrelated call.
    EXPECT_EQ(supports->InterfaceSupportsErrorInfo(ids().dualInterface), S_OK);
    // Read fails once more so that the error object is fresh: the calls in between may have
    // replaced it, and fetching it with GetErrorInfo also clears it from the thread.
    control.call(L"Read");
    ComRef<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    // GetDescription passes ownership of the string to the caller, hence the SysFreeString. The
    // length comes from SysStringLen, which gives 0 for a null BSTR.
    EXPECT_EQ(std::wstring(description, SysStringLen(description)), L"File not found");
    SysFreeString(description);

    // No read has succeeded on this object, so its list is empty and even the first entry is out
    // of range.
    short frame = 1;
    EXPECT_EQ(control.invoke(L"UFID", DISPATCH_METHOD, {referenceTo(frame)}).scode, kSubscriptOutOfRange);
}

TEST_F(ComponentObject, TheSitesAmbientUserModeDecidesWhichPutsAreRefused) {
    ComRef<IDispatch> object = newObject();
    Client control(object);
    ComRef<IOleObject> ole = object.query<IOleObject>(IID_IOleObject);
    ASSERT_TRUE(ole);
    // The site starts with the reference held by this test, which is given back by the Release at
    // the end. The object takes its own through SetClientSite.
    auto* site = new Site();
    ASSERT_EQ(ole->SetClientSite(site), S_OK);

    enum Mode { Design, Run, NoSite };
    struct Case {
        Mode mode;
        const wchar_t* property;
        SCODE refusal;  // 0: accepted
    };
    for (const Case& c : {
             // The same put can be refused for different reasons: MPEGVersion gives 382 in design
             // mode and 393 at run time. Without a site the object behaves as at run time. All
             // rows share one object, so their order matters: Artist is refused before a later row
             // stores "2" in it, and the other way round the test that a refused put stores
             // nothing would fail.
             Case{Design, L"Artist", kSetNotSupportedAtRuntime}, Case{Design, L"MPEGVersion", kSetNotSupportedAtRuntime},
             Case{Design, L"Filename", 0}, Case{Design, L"Trim", 0},
             Case{Run, L"Artist", 0}, Case{Run, L"Track", 0}, Case{Run, L"MPEGVersion", kSetNotPermitted},
             Case{Run, L"PictureDescription", kSetNotPermitted},
             Case{NoSite, L"Artist", 0}, Case{NoSite, L"Layer", kSetNotPermitted},
         }) {
        SCOPED_TRACE(std::string(c.property, c.property + wcslen(c.property)) + " in mode " + std::to_string(c.mode));
        // The mode is set before the site is handed over, so the row holds whether the object asks
        // for UserMode at that moment or at each put. For NoSite the flag has no effect, because
        // the site is detached on the next line.
        site->userMode = c.mode != Design;
        ole->SetClientSite(c.mode == NoSite ? nullptr : site);
        const bool text = std::wstring(c.property) == L"Artist" || std::wstring(c.property) == L"Filename" ||
                          std::wstring(c.property) == L"PictureDescription";
        // Text properties get "2" and the others the number 2, so an accepted value reads back as
        // the number 2 in both cases. Trim is the exception: it turns 2 into True, which reads as
        // -1.
        const CallResult r = text ? control.putText(c.property, L"2") : control.putShort(c.property, 2);
        if (c.refusal) {
            EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
            EXPECT_EQ(r.scode, c.refusal);
            EXPECT_NE(control.getText(c.property), L"2") << "a refused put stores nothing";
        } else {
            EXPECT_EQ(r.hr, S_OK);
            // A boolean takes any number other than 0 as True.
            EXPECT_EQ(control.getLong(c.property), std::wstring(c.property) == L"Trim" ? -1 : 2);
        }
    }
    // Detaching makes the object drop its reference, so the Release that follows is the last one
    // and neither side outlives the test.
    ole->SetClientSite(nullptr);
    site->Release();
}

TEST_F(ComponentObject, AcceptedPutsNotifyThePropertySinksAndMarkTheObjectDirty) {
    ComRef<IDispatch> object = newObject();
    Client control(object);
    ComRef<IConnectionPointContainer> points = object.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ComRef<IPersistStreamInit> persist = object.query<IPersistStreamInit>(IID_IPersistStreamInit);
    ASSERT_TRUE(points && persist);
    // InitNew puts the object in its default state, which counts as clean. IsDirty answers S_OK
    // for dirty and S_FALSE for clean, so SUCCEEDED could not tell them apart.
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    ComRef<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
    // The test keeps its own reference to the sink, so changed can still be read after Unadvise
    // has released the one held by the connection point.
    auto* sink = new NotifySink();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);

    // Storing the same value again still sends a notice. Together with Artist that makes three,
    // and the refused Bitrate adds none.
    control.putText(L"Filename", L"a.mp3");
    control.putText(L"Filename", L"a.mp3");
    control.putShort(L"Bitrate", 1);  // refused at run time: no notice
    control.putText(L"Artist", L"x");
    EXPECT_EQ(sink->changed, (std::vector<DISPID>{0x68030016, 0x68030016, 0x6803000b}));
    EXPECT_EQ(persist->IsDirty(), S_OK);

    ComRef<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    // The TRUE argument asks Save to clear the dirty flag; with FALSE the object would have to
    // stay dirty.
    ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    // Once disconnected the sink must stay at three notices although Filename changes again. The
    // cookie is used up as well, so a second Unadvise with it is an error.
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    control.putText(L"Filename", L"b.mp3");
    EXPECT_EQ(sink->changed.size(), 3u);
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    sink->Release();
}

TEST_F(ComponentObject, TheErrorEventReachesSinksThroughIDispatch) {
    ComRef<IDispatch> object = newObject();
    Client control(object);
    ComRef<IConnectionPointContainer> points = object.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ASSERT_TRUE(points);

    // Both points are listed: the events and the property notices.
    ComRef<IEnumConnectionPoints> all;
    ASSERT_EQ(points->EnumConnectionPoints(all.put()), S_OK);
    IConnectionPoint* listed[3] = {};
    ULONG fetched = 0;
    // Asking for three when two are expected makes the enumerator show its end: S_FALSE says that
    // fewer came, and fetched says how many. The order matters too, events first.
    EXPECT_EQ(all->Next(3, listed, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    IID first{}, second{};
    listed[0]->GetConnectionInterface(&first);
    listed[1]->GetConnectionInterface(&second);
    EXPECT_TRUE(IsEqualIID(first, ids().eventInterface));
    EXPECT_TRUE(IsEqualIID(second, IID_IPropertyNotifySink));
    // Each pointer from the enumerator carries a reference that the caller must release, or the
    // object would still be alive in TearDown.
    listed[0]->Release();
    listed[1]->Release();

    ComRef<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(ids().eventInterface, point.put()), S_OK);
    auto* sink = new EventSink();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    ComRef<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
    CONNECTDATA data{};
    // A null count pointer is allowed only because exactly one item is requested. The returned
    // pUnk is a reference owned by the caller and is released below.
    ASSERT_EQ(connections->Next(1, &data, nullptr), S_OK);
    EXPECT_EQ(data.dwCookie, cookie);
    data.pUnk->Release();
    EXPECT_EQ(connections->Next(1, &data, nullptr), S_FALSE);

    // An ID3v2.4 tag: one Error event with 100, and Read itself succeeds.
    const std::wstring path = writeFile(dir, L"v24.mp3", v24File());
    control.putText(L"Filename", path);
    EXPECT_EQ(control.call(L"Read").hr, S_OK);
    ASSERT_EQ(sink->calls().size(), 1u);
    // The event arrives as dispatch ID 1 with one 16-bit argument by reference. It is raised
    // during Read, so it is already recorded when the call returns.
    EXPECT_EQ(sink->calls()[0].id, 1);
    EXPECT_EQ(sink->calls()[0].type, VT_BYREF | VT_I2);
    EXPECT_EQ(sink->calls()[0].value, 100);
    EXPECT_EQ(control.getLong(L"HaveTag"), 2);

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    control.call(L"Read");
    EXPECT_EQ(sink->calls().size(), 1u);
    sink->Release();

    // This sink implements property notices and not the event interface, so the events' connection
    // point has to turn it down and keep no reference to it.
    auto* notDispatch = new NotifySink();
    EXPECT_EQ(point->Advise(notDispatch, &cookie), CONNECT_E_CANNOTCONNECT);
    notDispatch->Release();
}

TEST_F(ComponentObject, ClassInformationNamesTheClassTheInterfaceAndTheEventSource) {
    ComRef<IDispatch> object = newObject();
    ComRef<IProvideClassInfo2> classInfo = object.query<IProvideClassInfo2>(IID_IProvideClassInfo2);
    ASSERT_TRUE(classInfo);
    GUID source{};
    // This GUID lets a host connect to the events without searching the coclass description for
    // its default source.
    ASSERT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_TRUE(IsEqualIID(source, ids().eventInterface));

    struct Expected {
        ComRef<ITypeInfo> info;
        GUID guid;
        TYPEKIND kind;
    };
    Expected coclass{{}, ids().clsid, TKIND_COCLASS};
    ASSERT_EQ(classInfo->GetClassInfo(coclass.info.put()), S_OK);
    // The type information of a dual interface is its dispatch side, hence TKIND_DISPATCH,
    // although the GUID is that of the dual interface.
    Expected dispatch{{}, ids().dualInterface, TKIND_DISPATCH};
    UINT count = 0;
    object->GetTypeInfoCount(&count);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(object->GetTypeInfo(0, 0, dispatch.info.put()), S_OK);
    // Pointers go into the list so that the two structures are used in place and not copied. Each
    // TYPEATTR must be given back to the ITypeInfo that supplied it.
    for (Expected* e : {&coclass, &dispatch}) {
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(e->info->GetTypeAttr(&attr), S_OK);
        EXPECT_TRUE(IsEqualGUID(attr->guid, e->guid));
        EXPECT_EQ(attr->typekind, e->kind);
        e->info->ReleaseTypeAttr(attr);
    }

}

// The dual interface's own method table, called by the system's type-driven
// caller (DispInvoke through the type library's interface description), as
// early-bound clients call it.
TEST_F(ComponentObject, TheDualInterfacesMethodTableServesEveryMember) {
    ComRef<IDispatch> object = newObject();
    ComRef<IUnknown> dual;
    // The pointer must come from this very query, as DispInvoke calls through its method table. A
    // pointer to another interface of the object would lead to wrong slots.
    ASSERT_EQ(object->QueryInterface(ids().dualInterface, dual.putVoid()), S_OK);
    ComRef<ITypeInfo> dispatchInfo, interfaceInfo;
    ASSERT_EQ(object->GetTypeInfo(0, 0, dispatchInfo.put()), S_OK);
    HREFTYPE reference = 0;
    // Index -1 asks a dual interface's dispatch description for its partner, the description with
    // the method table. The resulting handle is valid only on the type info that gave it.
    ASSERT_EQ(dispatchInfo->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
    ASSERT_EQ(dispatchInfo->GetRefTypeInfo(reference, interfaceInfo.put()), S_OK);

    // Every member sits in its slot: IDispatch's seven, then the member table's order.
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(interfaceInfo->GetTypeAttr(&attr), S_OK);
    // The count is copied out because attr is no longer valid after ReleaseTypeAttr.
    const WORD functions = attr->cFuncs;
    interfaceInfo->ReleaseTypeAttr(attr);
    ASSERT_EQ(functions, kMembers.size());
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* f = nullptr;
        ASSERT_EQ(interfaceInfo->GetFuncDesc(i, &f), S_OK);
        EXPECT_EQ(f->memid, kMembers[i].id);
        // oVft is a byte offset. With 8-byte pointers member 0 sits at 7 * 8 = 56 and member 1 at
        // 64; with 4-byte pointers they sit at 28 and 32. Reordering the member table without the
        // type library, or the other way round, shows up here.
        EXPECT_EQ(f->oVft, static_cast<SHORT>((7 + i) * sizeof(void*))) << "member " << i;
        interfaceInfo->ReleaseFuncDesc(f);
    }

    // Looks the ID up by name, then lets DispInvoke convert the arguments and call the slot
    // described by interfaceInfo, so the object's own Invoke is not used. Callers that do not look
    // at the exception details leave info out, and a local one receives and frees them.
    const auto call = [&](const wchar_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                          OwnedExcepInfo* info = nullptr) {
        InvokeParams params(args, flags);
        OwnedExcepInfo ignored;
        UINT argError = 0;
        return DispInvoke(dual.get(), interfaceInfo.get(), Client(object).idOf(name), flags, params.get(), result,
                          (info ? info : &ignored)->get(), &argError);
    };

    VARIANT path;
    Var::text(path, writeFile(dir, L"tagged.mp3", taggedFile()));
    EXPECT_EQ(call(L"Filename", DISPATCH_PROPERTYPUT, {path}, nullptr), S_OK);
    // The argument list held only a shallow copy of path, so the string is freed here, after the
    // call.
    VariantClear(&path);
    EXPECT_EQ(call(L"Read", DISPATCH_METHOD, {}, nullptr), S_OK);
    struct Get {
        const wchar_t* name;
        VARTYPE type;
        const wchar_t* text;
    };
    for (const Get& g : {Get{L"Artist", VT_BSTR, L"Artist"}, Get{L"Track", VT_I2, L"7"},
                         Get{L"Frequency", VT_I4, L"44100"}, Get{L"Mode", VT_I4, L"1"}, Get{L"Trim", VT_BOOL, L"-1"},
                         Get{L"TextFrameNum", VT_I2, L"1"}}) {
        Var result;
        // Both flags are set together, as clients do whose syntax cannot tell a property get from
        // a method call without arguments.
        EXPECT_EQ(call(g.name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result), S_OK);
        EXPECT_EQ(result.v.vt, g.type) << std::string(g.name, g.name + wcslen(g.name));
        EXPECT_EQ(textOf(result.v), g.text) << std::string(g.name, g.name + wcslen(g.name));
    }

    short frame = 1;
    Var frameName;
    EXPECT_EQ(call(L"TextFrameName", DISPATCH_METHOD, {referenceTo(frame)}, &frameName), S_OK);
    EXPECT_EQ(textOf(frameName.v), L"TPE2");

    // RX gives Remix and 17 gives Rock. The call may replace the BSTR behind the reference, so the
    // text freed below is whatever the variable holds by then.
    BSTR text = SysAllocString(L"(RX)(17)");
    Var decoded;
    EXPECT_EQ(call(L"DecodeTCON", DISPATCH_METHOD, {referenceTo(text)}, &decoded), S_OK);
    EXPECT_EQ(textOf(decoded.v), L"RemixRock");
    EXPECT_EQ(SysStringLen(text), 0u) << "the caller's string is consumed";
    SysFreeString(text);

    Var picture;
    EXPECT_EQ(call(L"Picture", DISPATCH_PROPERTYGET, {}, &picture), S_OK);
    ASSERT_EQ(picture.v.vt, VT_DISPATCH);
    ASSERT_NE(picture.v.pdispVal, nullptr);
    // The picture just fetched is set again by reference. The Var keeps its own reference, so the
    // object stays valid throughout the call.
    EXPECT_EQ(call(L"Picture", DISPATCH_PROPERTYPUTREF, {picture.v}, nullptr), S_OK);

    // A refused put fails with its error, through the error object.
    VARIANT two;
    two.vt = VT_I2;
    two.iVal = 2;
    OwnedExcepInfo info;
    // A method in the table can return only an HRESULT. DispInvoke takes the thread's error
    // object, fills info from it and reports DISP_E_EXCEPTION, so early-bound callers see the same
    // number and source as those using Invoke.
    EXPECT_EQ(call(L"MPEGVersion", DISPATCH_PROPERTYPUT, {two}, nullptr, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(info->scode, kSetNotPermitted);
    EXPECT_EQ(std::wstring(info->bstrSource ? info->bstrSource : L""), L"KoratelTavrix3.Tavrix");
}

// The keys of the saved form in the order they are written and read.
const std::vector<std::wstring> kSavedKeys = {
    L"Filename", L"MPEGVersion", L"Layer", L"Bitrate", L"Frequency", L"Mode", L"Copyright", L"Original",
    L"PrivateBit", L"Emphasis", L"HaveTag", L"Artist", L"Song", L"Album", L"Year", L"Comment", L"Genre",
    L"Track", L"Length", L"Trim", L"Picture", L"Picture", L"PictureDescription", L"PictureID"};

// The properties whose values the saved form carries (the two pictures aside).
const std::vector<const wchar_t*> kSavedProperties = {
    L"Filename", L"MPEGVersion", L"Layer", L"Bitrate", L"Frequency", L"Mode", L"Copyright", L"Original",
    L"PrivateBit", L"Emphasis", L"HaveTag", L"Artist", L"Song", L"Album", L"Year", L"Comment", L"Genre",
    L"Track", L"Length", L"Trim", L"PictureID"};

// A 3 x 2 bitmap picture as a container's bag would hand it back.
ComRef<IPictureDisp> smallBitmap() {
    // Six 32-bit pixels, three to a row. The odd width of 3 is what the stream test looks for
    // after the round trip.
    const DWORD pixels[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = CreateBitmap(3, 2, 1, 32, pixels);
    ComRef<IPictureDisp> picture;
    // TRUE makes the picture the owner of the bitmap, which it deletes with itself, so the handle
    // needs no DeleteObject here.
    OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, picture.putVoid());
    return picture;
}

TEST_F(ComponentObject, APropertyBagSavesAndRestoresTheTagProperties) {
    ComRef<IDispatch> saved = newObject();
    ComRef<IPersistPropertyBag> persist = saved.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
    ASSERT_TRUE(persist);
    ASSERT_EQ(persist->InitNew(), S_OK);
    auto* fresh = new MemoryBag();
    // The last TRUE asks for all properties, including those that still have their default value;
    // this is why an untouched object writes the full list of keys.
    ASSERT_EQ(persist->Save(fresh, TRUE, TRUE), S_OK);
    std::vector<std::wstring> keys;
    for (const MemoryBag::Entry& e : fresh->entries) keys.push_back(e.key);
    // The order is compared along with the names. It matters because Picture occurs twice, and
    // only position tells the two entries apart.
    EXPECT_EQ(keys, kSavedKeys);
    EXPECT_EQ(fresh->find(L"Trim")->value.vt, VT_BOOL);
    EXPECT_EQ(fresh->find(L"Trim")->value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(fresh->find(L"Frequency")->value.vt, VT_I4);
    EXPECT_EQ(fresh->find(L"Bitrate")->value.vt, VT_I2);
    for (const MemoryBag::Entry& e : fresh->entries)
        if (e.key == L"Picture") {
            EXPECT_EQ(e.value.vt, VT_DISPATCH);
            EXPECT_NE(e.value.pdispVal, nullptr) << "the empty picture is a picture";
        }
    fresh->Release();

    Client control(saved);
    control.putText(L"Filename", writeFile(dir, L"tagged.mp3", taggedFile()));
    ASSERT_EQ(control.call(L"Read").hr, S_OK);
    auto* bag = new MemoryBag();
    ASSERT_EQ(persist->Save(bag, TRUE, TRUE), S_OK);

    ComRef<IDispatch> restored = newObject();
    ASSERT_EQ(restored.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(bag, nullptr), S_OK);
    Client again(restored);
    // Values are compared as text, whatever their type, between the object that read the file and
    // the one that only saw the bag.
    for (const wchar_t* name : kSavedProperties)
        EXPECT_EQ(again.getText(name), control.getText(name)) << std::string(name, name + wcslen(name));
    // The lists are not saved.
    short frame = 1;
    EXPECT_EQ(again.invoke(L"TextFrame", DISPATCH_METHOD, {referenceTo(frame)}).scode, kSubscriptOutOfRange);
    bag->Release();

    // A missing key gives its default; a value that does not convert stops the
    // restore and leaves the control as it was.
    auto* partial = new MemoryBag();
    VARIANT text;
    Var::text(text, L"not a number");
    partial->Write(L"Filename", &text);
    // Filename can take this text but the numeric Bitrate cannot. As the valid entry comes first,
    // a restore that applied entries one by one would already have overwritten "before" when it
    // failed.
    partial->Write(L"Bitrate", &text);
    VariantClear(&text);
    ComRef<IDispatch> third = newObject();
    Client thirdControl(third);
    thirdControl.putText(L"Filename", L"before");
    EXPECT_EQ(third.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(partial, nullptr), kTypeMismatch);
    EXPECT_EQ(thirdControl.getText(L"Filename"), L"before") << "no row is applied, the ones before it neither";
    // Removes the Bitrate entry at index 1, which leaves only Filename. The bag is rewound for a
    // second reading, and Trim, now missing, takes its default True, read as -1.
    partial->entries.erase(partial->entries.begin() + 1);
    partial->rewind();
    ASSERT_EQ(third.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(partial, nullptr), S_OK);
    EXPECT_EQ(thirdControl.getLong(L"Trim"), -1);
    partial->Release();
}

TEST_F(ComponentObject, TheStreamFormRoundTripsAndKnowsItsSize) {
    ComRef<IDispatch> saved = newObject();
    Client control(saved);
    control.putText(L"Filename", writeFile(dir, L"tagged.mp3", taggedFile()));
    ASSERT_EQ(control.call(L"Read").hr, S_OK);
    // The last character lies outside Western code pages, so the text survives only if the stream
    // stores it as Unicode.
    control.putText(L"Artist", L"Caf\u00e9 \u4e2d");
    ComRef<IPersistStreamInit> persist = saved.query<IPersistStreamInit>(IID_IPersistStreamInit);
    ASSERT_TRUE(persist);

    ComRef<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ULARGE_INTEGER sizeMax{};
    // The size is asked for before saving and compared for equality. IPersistStreamInit would
    // allow a larger upper bound, but here it must be the exact number of bytes written.
    ASSERT_EQ(persist->GetSizeMax(&sizeMax), S_OK);
    ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating a name that the caller would have to free.
    stream->Stat(&stat, STATFLAG_NONAME);
    EXPECT_EQ(stat.cbSize.QuadPart, sizeMax.QuadPart);

    LARGE_INTEGER start{};
    // Save leaves the stream position behind the last byte, so without this seek Load would find
    // nothing to read.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ComRef<IDispatch> restored = newObject();
    ComRef<IPersistStreamInit> restoredPersist = restored.query<IPersistStreamInit>(IID_IPersistStreamInit);
    ASSERT_EQ(restoredPersist->Load(stream.get()), S_OK);
    Client again(restored);
    for (const wchar_t* name : kSavedProperties)
        EXPECT_EQ(again.getText(name), control.getText(name)) << std::string(name, name + wcslen(name));
    EXPECT_EQ(restoredPersist->IsDirty(), S_FALSE);

    // Bytes of another kind are refused and change nothing.
    ComRef<IStream> other;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, other.put()), S_OK);
    const char junk[] = "not the control's saved form";
    other->Write(junk, sizeof junk, nullptr);
    other->Seek(start, STREAM_SEEK_SET, nullptr);
    // Any failing code will do. The load goes to the object already restored, whose Artist must
    // still be there afterwards.
    EXPECT_TRUE(FAILED(restoredPersist->Load(other.get())));
    EXPECT_EQ(again.getText(L"Artist"), L"Caf\u00e9 \u4e2d");

    // A stored picture from a container's bag survives the stream form.
    auto* withPicture = new MemoryBag();
    for (const wchar_t* key : {L"Picture", L"Picture"}) {
        VARIANT picture;
        picture.vt = VT_DISPATCH;
        // detach hands the picture's reference to the VARIANT, and VariantClear releases it after
        // the bag has been written.
        picture.pdispVal = smallBitmap().detach();
        withPicture->Write(key, &picture);
        VariantClear(&picture);
    }
    ASSERT_EQ(restored.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(withPicture, nullptr), S_OK);
    withPicture->Release();
    ComRef<IStream> pictureStream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, pictureStream.put()), S_OK);
    // The picture travels from bag to object to stream, then into a fourth object and out to a
    // second bag, so it can be inspected without asking the control for it directly.
    ASSERT_EQ(restoredPersist->Save(pictureStream.get(), TRUE), S_OK);
    pictureStream->Seek(start, STREAM_SEEK_SET, nullptr);
    ComRef<IDispatch> fourth = newObject();
    ASSERT_EQ(fourth.query<IPersistStreamInit>(IID_IPersistStreamInit)->Load(pictureStream.get()), S_OK);
    auto* out = new MemoryBag();
    ASSERT_EQ(fourth.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Save(out, TRUE, TRUE), S_OK);
    const MemoryBag::Entry* stored = nullptr;
    // There is no break, so the last matching entry wins. The pointer refers into out's entries,
    // which is why out is released only at the end.
    for (const MemoryBag::Entry& e : out->entries)
        if (e.key == L"Picture") stored = &e;  // the second is the stored picture
    ASSERT_TRUE(stored && stored->value.vt == VT_DISPATCH && stored->value.pdispVal);
    ComRef<IPicture> kept = ComRef<IDispatch>::share(stored->value.pdispVal).query<IPicture>(IID_IPicture);
    ASSERT_TRUE(kept);
    SHORT type = 0;
    OLE_XSIZE_HIMETRIC width = 0;
    kept->get_Type(&type);
    kept->get_Width(&width);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    // Picture sizes are in hundredths of a millimetre, 2540 to the inch. At 96 dots per inch 3
    // pixels are 79.375 units, stored as 79; 79 * 96 / 2540 is about 2.99, which MulDiv rounds to
    // 3 where plain integer division would give 2.
    EXPECT_EQ(MulDiv(width, 96, 2540), 3);
    out->Release();
}

}  // namespace
}  // namespace tavrix::test
