// Every kind of value a script host passes, to an argument of each type the
// control takes, through IDispatch: the control takes each as the system's
// type-driven caller (DispInvoke over the type library's description of the
// dual interface) takes it for the same member, value for value and failure
// for failure. A script's Byte is VARIANT's unsigned byte: CByte(200) is 200.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

std::string narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// The values, as scripts make them: a plain VARIANT, or the script's
// variable behind a reference.
struct Input {
    std::wstring name;
    std::function<void(VARIANT&)> make;  // into an initialised VARIANT
};

void i2(VARIANT& v, short x) { v.vt = VT_I2, v.iVal = x; }
void i4(VARIANT& v, LONG x) { v.vt = VT_I4, v.lVal = x; }
void r8(VARIANT& v, double x) { v.vt = VT_R8, v.dblVal = x; }
void ui1(VARIANT& v, BYTE x) { v.vt = VT_UI1, v.bVal = x; }
void bstr(VARIANT& v, const wchar_t* s) { v.vt = VT_BSTR, v.bstrVal = SysAllocString(s); }

// The script's variables behind the by-reference inputs; they live for the
// whole program.
VARIANT& variable(std::function<void(VARIANT&)> make) {
    static std::vector<std::unique_ptr<Var>> kept;
    kept.push_back(std::make_unique<Var>());
    make(kept.back()->v);
    return kept.back()->v;
}

ComRef<IPictureDisp> emptyPicture() {
    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_NONE;
    ComRef<IPictureDisp> picture;
    OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, picture.putVoid());
    return picture;
}

const std::vector<Input>& inputs() {
    static const std::vector<Input> all = {
        {L"Empty", [](VARIANT&) {}},
        {L"Null", [](VARIANT& v) { v.vt = VT_NULL; }},
        {L"CByte(200)", [](VARIANT& v) { ui1(v, 200); }},
        {L"CByte(130)", [](VARIANT& v) { ui1(v, 130); }},
        {L"CByte(0)", [](VARIANT& v) { ui1(v, 0); }},
        {L"CInt(7)", [](VARIANT& v) { i2(v, 7); }},
        {L"CInt(-1)", [](VARIANT& v) { i2(v, -1); }},
        {L"CLng(1)", [](VARIANT& v) { i4(v, 1); }},
        {L"CLng(40000)", [](VARIANT& v) { i4(v, 40000); }},
        {L"CLng(-40000)", [](VARIANT& v) { i4(v, -40000); }},
        {L"CSng(2.5)", [](VARIANT& v) { v.vt = VT_R4, v.fltVal = 2.5f; }},
        {L"CDbl(2.5)", [](VARIANT& v) { r8(v, 2.5); }},
        {L"CDbl(3.5)", [](VARIANT& v) { r8(v, 3.5); }},
        {L"CDbl(-0.5)", [](VARIANT& v) { r8(v, -0.5); }},
        {L"CDbl(1E10)", [](VARIANT& v) { r8(v, 1e10); }},
        {L"CCur(12.5)", [](VARIANT& v) { v.vt = VT_CY, v.cyVal.int64 = 125000; }},
        {L"CDate(2.25)", [](VARIANT& v) { v.vt = VT_DATE, v.date = 2.25; }},
        {L"CDec(300)", [](VARIANT& v) { v.vt = VT_DECIMAL, VarDecFromI4(300, &v.decVal); }},
        {L"True", [](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_TRUE; }},
        {L"False", [](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_FALSE; }},
        {L"\"12\"", [](VARIANT& v) { bstr(v, L"12"); }},
        {L"\"-3\"", [](VARIANT& v) { bstr(v, L"-3"); }},
        {L"\"70000\"", [](VARIANT& v) { bstr(v, L"70000"); }},
        {L"\"abc\"", [](VARIANT& v) { bstr(v, L"abc"); }},
        {L"\"\"", [](VARIANT& v) { bstr(v, L""); }},
        {L"\"True\"", [](VARIANT& v) { bstr(v, L"True"); }},
        {L"Nothing", [](VARIANT& v) { v.vt = VT_DISPATCH, v.pdispVal = nullptr; }},
        {L"a picture", [](VARIANT& v) { v.vt = VT_DISPATCH, v.pdispVal = emptyPicture().detach(); }},
        {L"Array(1)", [](VARIANT& v) {
             SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
             VARIANT* items = nullptr;
             SafeArrayAccessData(array, reinterpret_cast<void**>(&items));
             i4(items[0], 1);
             SafeArrayUnaccessData(array);
             v.vt = VT_ARRAY | VT_VARIANT, v.parray = array;
         }},
        // A script's variables, passed by reference as the engines pass them.
        {L"ByRef CByte(200)", [](VARIANT& v) {
             v.vt = VT_BYREF | VT_VARIANT, v.pvarVal = &variable([](VARIANT& x) { ui1(x, 200); });
         }},
        {L"ByRef \"12\"", [](VARIANT& v) {
             v.vt = VT_BYREF | VT_VARIANT, v.pvarVal = &variable([](VARIANT& x) { bstr(x, L"12"); });
         }},
        {L"ByRef CDate(2.25)", [](VARIANT& v) {
             v.vt = VT_BYREF | VT_VARIANT, v.pvarVal = &variable([](VARIANT& x) { x.vt = VT_DATE, x.date = 2.25; });
         }},
        {L"ByRef Empty", [](VARIANT& v) {
             v.vt = VT_BYREF | VT_VARIANT, v.pvarVal = &variable([](VARIANT&) {});
         }},
        {L"typed ByRef Byte 200", [](VARIANT& v) {
             static BYTE b = 200;
             v.vt = VT_BYREF | VT_UI1, v.pbVal = &b;
         }},
        {L"typed ByRef Integer 9", [](VARIANT& v) {
             static short s = 9;
             v.vt = VT_BYREF | VT_I2, v.piVal = &s;
         }},
    };
    return all;
}

// A put of each argument type of the control, through its property.
struct Target {
    const wchar_t* name;
    WORD flags;
};
const Target kTargets[] = {
    {L"Track", DISPATCH_PROPERTYPUT},       // integer
    {L"PictureID", DISPATCH_PROPERTYPUT},   // integer
    {L"Trim", DISPATCH_PROPERTYPUT},        // boolean
    {L"Artist", DISPATCH_PROPERTYPUT},      // string
    {L"Frequency", DISPATCH_PROPERTYPUT},   // long: converted, then refused with 393
    {L"Mode", DISPATCH_PROPERTYPUT},        // an enumeration: the same
    {L"Picture", DISPATCH_PROPERTYPUTREF},  // a picture, put by reference
};

struct Outcome {
    HRESULT hr = S_OK;
    SCODE scode = 0;
    VARTYPE type = VT_EMPTY;  // of the property read back after a put that succeeded
    std::wstring value;
};

class ArgumentTypes : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        ComRef<IDispatch> probe = newControl();
        ASSERT_TRUE(probe) << "no control from the component file";
        ComRef<ITypeInfo> dispatchInfo;
        ASSERT_EQ(probe->GetTypeInfo(0, 0, dispatchInfo.put()), S_OK);
        HREFTYPE reference = 0;
        ASSERT_EQ(dispatchInfo->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
        ASSERT_EQ(dispatchInfo->GetRefTypeInfo(reference, interfaceInfo.put()), S_OK);
    }
    void TearDown() override {
        interfaceInfo = {};
        CoUninitialize();
    }

    // The put on a new control, through its IDispatch or through the
    // system's caller on its dual interface, then the property read back.
    Outcome put(const Target& target, const Input& input, bool bySystem) {
        ComRef<IDispatch> object = newControl();
        Client control(object);
        Var value;
        input.make(value.v);
        InvokeParams params({value.v}, target.flags);
        OwnedExcepInfo info;
        UINT argError = 0;
        Outcome out;
        if (bySystem) {
            ComRef<IUnknown> dual;
            object->QueryInterface(component::identity().dualInterface, dual.putVoid());
            out.hr = DispInvoke(dual.get(), interfaceInfo.get(), control.idOf(target.name), target.flags, params.get(),
                                nullptr, info.get(), &argError);
        } else {
            out.hr = object->Invoke(control.idOf(target.name), IID_NULL, LOCALE_USER_DEFAULT, target.flags,
                                    params.get(), nullptr, info.get(), &argError);
        }
        out.scode = info->scode;
        if (out.hr == S_OK && target.flags == DISPATCH_PROPERTYPUT) {
            Var result;
            control.invoke(target.name, DISPATCH_PROPERTYGET, {}, &result);
            out.type = result.v.vt;
            out.value = textOf(result.v);
        }
        return out;
    }

    ComRef<ITypeInfo> interfaceInfo;
};

TEST_F(ArgumentTypes, AScriptsByteIsUnsigned) {
    struct Case {
        const wchar_t* target;
        const wchar_t* input;
        const wchar_t* stored;
    };
    for (const Case& c : {Case{L"Track", L"CByte(200)", L"200"}, Case{L"PictureID", L"CByte(130)", L"130"},
                          Case{L"Track", L"ByRef CByte(200)", L"200"}, Case{L"Track", L"typed ByRef Byte 200", L"200"}}) {
        const Input* input = nullptr;
        for (const Input& i : inputs())
            if (i.name == c.input) input = &i;
        ASSERT_TRUE(input);
        const Outcome ours = put({c.target, DISPATCH_PROPERTYPUT}, *input, false);
        EXPECT_EQ(ours.hr, S_OK) << narrow(c.input);
        EXPECT_EQ(ours.type, VT_I2) << narrow(c.input);
        EXPECT_EQ(ours.value, c.stored) << narrow(c.target) << " = " << narrow(c.input);
    }
}

// An object given for a value is refused, where the system's caller would
// take the object's default property (a picture's is its handle) or, for
// Nothing, say the type is no type at all.
bool isObject(const Input& input) { return input.name == L"Nothing" || input.name == L"a picture"; }

TEST_F(ArgumentTypes, EveryValueIsTakenAsTheSystemsCallerTakesIt) {
    for (const Target& target : kTargets)
        for (const Input& input : inputs()) {
            const std::string what = narrow(target.name) + " = " + narrow(input.name);
            const Outcome ours = put(target, input, false);
            if (isObject(input) && target.flags != DISPATCH_PROPERTYPUTREF) {
                EXPECT_EQ(ours.hr, DISP_E_TYPEMISMATCH) << what;
                continue;
            }
            const Outcome system = put(target, input, true);
            EXPECT_EQ(ours.hr, system.hr) << what;
            if (ours.hr == DISP_E_EXCEPTION) {
                EXPECT_EQ(ours.scode, system.scode) << what;
            }
            EXPECT_EQ(ours.type, system.type) << what;
            EXPECT_EQ(ours.value, system.value) << what;
        }
}

}  // namespace
}  // namespace tavrix::test
