// GetIDsOfNames with several names, as a script host asks for a member and
// the names of its arguments in one call: the first name is the member's,
// each further one an argument's, numbered by its place. Every name found
// gets its ID, every other one DISPID_UNKNOWN, and one unknown name makes the
// call DISP_E_UNKNOWNNAME. The system's own reading of the control's type
// information answers the same questions the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_test_support.h"

namespace tavrix::test {
namespace {

constexpr DISPID kUnknown = DISPID_UNKNOWN;

struct NamesCase {
    std::vector<std::wstring> names;
    HRESULT hr;
    std::vector<DISPID> ids;
};

const NamesCase kCases[] = {
    {{L"Artist"}, S_OK, {0x6803000b}},
    {{L"Artist", L"Nothing"}, DISP_E_UNKNOWNNAME, {0x6803000b, kUnknown}},
    {{L"Nothing"}, DISP_E_UNKNOWNNAME, {kUnknown}},
    // An argument's name means nothing without its member.
    {{L"Nothing", L"FrameNumber"}, DISP_E_UNKNOWNNAME, {kUnknown, kUnknown}},
    {{L"TextFrame", L"FrameNumber"}, S_OK, {0x6003001f, 0}},
    {{L"textframe", L"FRAMENUMBER"}, S_OK, {0x6003001f, 0}},
    {{L"TextFrame", L"Index"}, DISP_E_UNKNOWNNAME, {0x6003001f, kUnknown}},
    {{L"TextFrame", L"FrameNumber", L"Index"}, DISP_E_UNKNOWNNAME, {0x6003001f, 0, kUnknown}},
    {{L"TextFrame", L"Index", L"FrameNumber"}, DISP_E_UNKNOWNNAME, {0x6003001f, kUnknown, 0}},
    {{L"DecodeTCON", L"Text"}, S_OK, {0x6003001e, 0}},
    {{L"InvolvedPeopleInvolvement", L"FrameNumber"}, S_OK, {0x6003003a, 0}},
    // Another member's argument, and arguments of members that take none.
    {{L"DecodeTCON", L"FrameNumber"}, DISP_E_UNKNOWNNAME, {0x6003001e, kUnknown}},
    {{L"Read", L"FrameNumber"}, DISP_E_UNKNOWNNAME, {0x6003001d, kUnknown}},
    {{L"ShowAbout", L"Text"}, DISP_E_UNKNOWNNAME, {DISPID_ABOUTBOX, kUnknown}},
};

std::string described(const std::vector<std::wstring>& names) {
    std::string out;
    for (const std::wstring& n : names) out += (out.empty() ? "" : ", ") + std::string(n.begin(), n.end());
    return out;
}

// Asks with every entry of ids seeded with junk, as a caller's buffer is.
HRESULT askIds(const std::vector<std::wstring>& names, std::vector<DISPID>& ids,
               HRESULT (*ask)(void*, LPOLESTR*, UINT, DISPID*), void* asked) {
    std::vector<std::wstring> copies = names;
    std::vector<LPOLESTR> pointers;
    for (std::wstring& n : copies) pointers.push_back(n.data());
    ids.assign(names.size(), 0x1234);
    return ask(asked, pointers.data(), static_cast<UINT>(pointers.size()), ids.data());
}

class DispatchNames : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        object = newControl();
        ASSERT_TRUE(object) << "no control from the component file";
    }
    void TearDown() override {
        object = {};
        CoUninitialize();
    }
    ComRef<IDispatch> object;
};

TEST_F(DispatchNames, EveryNameFoundGetsItsIdAndEveryOtherOneIsUnknown) {
    for (const NamesCase& c : kCases) {
        std::vector<DISPID> ids;
        const HRESULT hr = askIds(
            c.names, ids,
            [](void* o, LPOLESTR* n, UINT count, DISPID* out) {
                return static_cast<IDispatch*>(o)->GetIDsOfNames(IID_NULL, n, count, LOCALE_USER_DEFAULT, out);
            },
            object.get());
        EXPECT_EQ(hr, c.hr) << described(c.names);
        EXPECT_EQ(ids, c.ids) << described(c.names);
    }
}

TEST_F(DispatchNames, TheTypeInformationAnswersTheSame) {
    ComRef<ITypeInfo> info;
    ASSERT_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), S_OK);
    for (const NamesCase& c : kCases) {
        std::vector<DISPID> ours, system;
        const HRESULT hr = askIds(
            c.names, ours,
            [](void* o, LPOLESTR* n, UINT count, DISPID* out) {
                return static_cast<IDispatch*>(o)->GetIDsOfNames(IID_NULL, n, count, LOCALE_USER_DEFAULT, out);
            },
            object.get());
        const HRESULT systemHr = askIds(
            c.names, system,
            [](void* i, LPOLESTR* n, UINT count, DISPID* out) {
                return static_cast<ITypeInfo*>(i)->GetIDsOfNames(n, count, out);
            },
            info.get());
        EXPECT_EQ(hr, systemHr) << described(c.names);
        EXPECT_EQ(ours, system) << described(c.names);
    }
}

// An argument given by the name GetIDsOfNames numbered is the argument in
// its place.
TEST_F(DispatchNames, AnArgumentGivenByItsNumberIsTaken) {
    BSTR text = SysAllocString(L"(17)");
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BYREF | VT_BSTR;
    arg.pbstrVal = &text;
    DISPID named = 0;
    DISPPARAMS params{&arg, &named, 1, 1};
    Var result;
    EXPECT_EQ(object->Invoke(0x6003001e, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                             nullptr),
              S_OK);
    EXPECT_EQ(textOf(result.v), L"Rock");
    // No member has an argument 1, nor does a member without arguments take one.
    named = 1;
    EXPECT_EQ(object->Invoke(0x6003001e, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                             nullptr),
              DISP_E_PARAMNOTFOUND);
    named = 0;
    EXPECT_EQ(object->Invoke(0x6003001d, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                             nullptr),
              DISP_E_BADPARAMCOUNT);
    SysFreeString(text);
}

}  // namespace
}  // namespace tavrix::test
