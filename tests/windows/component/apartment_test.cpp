// The registered control used from another apartment, as a program with
// several threads uses it: a thread of the multithreaded apartment creates
// it (COM makes it in an apartment thread of its own and hands back a
// proxy), and a second single-threaded apartment gets it marshaled from the
// thread that made it. Every kind of member goes through the system's
// marshalers: properties, methods with arguments by reference, an argument
// left out, a refused put with its error, the picture, the event, and the
// dual interface's own method table through the type library's marshaler.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <thread>
#include <vector>

#include "com_test_support.h"
#include "control/member_table.h"
#include "control_files.h"
#include "scratch_folder.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

const component::Identity& ids() { return component::identity(); }

constexpr SCODE kSetNotPermitted = static_cast<SCODE>(0x800A0189);  // 393

// A member of the dual interface called through its own method table, as an
// early-bound client calls it: the slot of the member table's row, the
// arguments as the type library declares them.
HRESULT callSlot(IUnknown* dual, const char* name, MemberKind kind, std::vector<VARIANTARG*> args,
                 std::vector<VARTYPE> types) {
    std::size_t slot = 0;
    while (slot < kMembers.size() && !(kMembers[slot].name == name && kMembers[slot].kind == kind)) ++slot;
    EXPECT_LT(slot, kMembers.size()) << name;
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = DispCallFunc(dual, static_cast<ULONG_PTR>((7 + slot) * sizeof(void*)), CC_STDCALL, VT_ERROR,
                                    static_cast<UINT>(args.size()), types.data(), args.data(), &result);
    EXPECT_EQ(hr, S_OK) << "calling the slot of " << name;
    return result.scode;
}

// Everything a client does with the control, from the client's apartment.
void useEveryKindOfMember(IDispatch* proxy, const ScratchFolder& dir) {
    // A proxy of the system's, not the object itself.
    ComRef<IUnknown> security;
    EXPECT_EQ(proxy->QueryInterface(IID_IClientSecurity, security.putVoid()), S_OK);

    Client control(ComRef<IDispatch>::share(proxy));
    ASSERT_EQ(control.putText(L"Filename", writeFile(dir, L"tagged.mp3", taggedFile())).hr, S_OK);
    ASSERT_EQ(control.call(L"Read").hr, S_OK);
    EXPECT_EQ(control.getText(L"Artist"), L"Artist");
    EXPECT_EQ(control.typeOf(L"Track"), VT_I2);
    EXPECT_EQ(control.getLong(L"Track"), 7);
    EXPECT_EQ(control.typeOf(L"Frequency"), VT_I4);
    EXPECT_EQ(control.getLong(L"Frequency"), 44100);
    EXPECT_EQ(control.typeOf(L"Trim"), VT_BOOL);

    // By reference: a frame number, and a text that the member consumes.
    short frame = 1;
    Var frameName;
    EXPECT_EQ(control.invoke(L"TextFrameName", DISPATCH_METHOD, {referenceTo(frame)}, &frameName.v).hr, S_OK);
    EXPECT_EQ(textOf(frameName.v), L"TPE2");
    VARIANT text;
    Var::text(text, L"(17)tail");
    Var decoded;
    EXPECT_EQ(control.invoke(L"DecodeTCON", DISPATCH_METHOD, {referenceTo(text.bstrVal)}, &decoded.v).hr, S_OK);
    EXPECT_EQ(textOf(decoded.v), L"Rocktail");
    EXPECT_EQ(textOf(text), L"") << "the caller's variable comes back consumed";
    VariantClear(&text);

    // An argument left out, as a client leaves out an optional one: the
    // members have none, so it is refused as not optional.
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    EXPECT_EQ(control.invoke(L"TextFrame", DISPATCH_METHOD, {missing}).hr, DISP_E_PARAMNOTOPTIONAL);

    // A refused put: the error's number, text and source come across.
    const CallResult refused = control.putShort(L"MPEGVersion", 2);
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.scode, kSetNotPermitted);
    EXPECT_EQ(refused.source, L"KoratelTavrix3.Tavrix");
    EXPECT_FALSE(refused.description.empty());

    // The picture, itself a proxy of the system's picture, and put back.
    Var picture;
    ASSERT_EQ(control.invoke(L"Picture", DISPATCH_PROPERTYGET, {}, &picture.v).hr, S_OK);
    ASSERT_EQ(picture.v.vt, VT_DISPATCH);
    ASSERT_NE(picture.v.pdispVal, nullptr);
    Var type;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(picture.v.pdispVal->Invoke(DISPID_PICT_TYPE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &type.v,
                                         nullptr, nullptr),
              S_OK);
    EXPECT_EQ(textOf(type.v), L"0") << "slot 0 holds the empty picture";
    EXPECT_EQ(control.invoke(L"Picture", DISPATCH_PROPERTYPUTREF, {picture.v}).hr, S_OK);

    // The event, to a sink of the client's apartment.
    ComRef<IConnectionPointContainer> points =
        ComRef<IDispatch>::share(proxy).query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ASSERT_TRUE(points);
    ComRef<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(ids().eventInterface, point.put()), S_OK);
    auto* sink = new EventSink();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    control.putText(L"Filename", writeFile(dir, L"v24.mp3", v24File()));
    EXPECT_EQ(control.call(L"Read").hr, S_OK);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    const std::vector<EventSink::Call> calls = sink->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, 1);
    EXPECT_EQ(calls[0].value, 100);
    sink->Release();

    // The dual interface through the type library's marshaler.
    ComRef<IUnknown> dual;
    ASSERT_EQ(proxy->QueryInterface(ids().dualInterface, dual.putVoid()), S_OK);
    BSTR artist = nullptr;
    VARIANT artistOut = referenceTo(artist);
    control.putText(L"Filename", writeFile(dir, L"again.mp3", taggedFile()));
    control.call(L"Read");
    EXPECT_EQ(callSlot(dual.get(), "Artist", MemberKind::PropertyGet, {&artistOut}, {VT_BYREF | VT_BSTR}), S_OK);
    EXPECT_EQ(std::wstring(artist ? artist : L""), L"Artist");
    SysFreeString(artist);
    VARIANT two;
    VariantInit(&two);
    two.vt = VT_I2;
    two.iVal = 2;
    EXPECT_EQ(callSlot(dual.get(), "MPEGVersion", MemberKind::PropertyPut, {&two}, {VT_I2}), kSetNotPermitted);
    // The error object comes along where the system's channel carries one
    // (Windows' does; Wine 8's leaves it behind, and the HRESULT says it all).
    ComRef<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        BSTR description = nullptr;
        info->GetDescription(&description);
        EXPECT_EQ(std::wstring(description ? description : L""), refused.description);
        SysFreeString(description);
    }
}

class Apartments : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
    ScratchFolder dir;
};

TEST_F(Apartments, AClientInTheMultithreadedApartmentUsesEveryKindOfMember) {
    std::thread client([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            ComRef<IDispatch> control;
            ASSERT_EQ(CoCreateInstance(ids().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.putVoid()),
                      S_OK);
            useEveryKindOfMember(control.get(), dir);
        }
        CoUninitialize();
    });
    client.join();
}

TEST_F(Apartments, ASecondApartmentUsesTheControlMadeInTheFirst) {
    ComRef<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(ids().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.putVoid()), S_OK);
    IStream* marshaled = nullptr;
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, control.get(), &marshaled), S_OK);
    const windows_platform::KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread client([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        {
            ComRef<IDispatch> proxy;
            EXPECT_EQ(CoGetInterfaceAndReleaseStream(marshaled, IID_IDispatch, proxy.putVoid()), S_OK);
            if (proxy) useEveryKindOfMember(proxy.get(), dir);
        }
        CoUninitialize();
        SetEvent(done.get());
    });
    // The control's apartment answers the calls while it waits.
    DWORD index = 0;
    HANDLE handles[] = {done.get()};
    CoWaitForMultipleHandles(0, 120000, 1, handles, &index);
    client.join();
}

}  // namespace
}  // namespace tavrix::test
