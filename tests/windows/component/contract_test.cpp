// The rules of COM that every host relies on, held as the system's own
// conformance tests hold them: the interfaces the object answers and refuses,
// one identity behind all of them, a refused query or a failed call that
// leaves its out-parameter empty (seeded with junk first, so that untouched
// is not mistaken for empty), the enumerators' edges, the exports with bad
// arguments, and reference counts back where they started after each test.
#include <gtest/gtest.h>

#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "com_test_support.h"
#include "debug_output.h"
#include "control/member_table.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

const component::Identity& ids() { return component::identity(); }

// What a caller's out-pointer holds before a call that must set it.
void* junk() { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xDEADBEEF)); }

ULONG referencesOf(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

std::string nameOf(REFIID iid) { return component::interfaceText(iid); }

class Contract : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(componentModule().handle);
        CoInitialize(nullptr);
        object = newControl();
        ASSERT_TRUE(object);
        startReferences = referencesOf(object.get());
    }
    void TearDown() override {
        EXPECT_EQ(referencesOf(object.get()), startReferences) << "the test left references on the object";
        object = {};
        EXPECT_EQ(componentModule().canUnloadNow(), S_OK) << "an object of the component outlived the test";
        CoUninitialize();
    }
    template <class I>
    ComRef<I> as(REFIID iid) {
        return object.query<I>(iid);
    }
    ComRef<IDispatch> object;
    ULONG startReferences = 0;
};

// --- QueryInterface ------------------------------------------------------------

const IID* const kAnswered[] = {
    &IID_IUnknown, &IID_IDispatch, &ids().dualInterface, &IID_IConnectionPointContainer, &IID_IProvideClassInfo,
    &IID_IProvideClassInfo2, &IID_ISupportErrorInfo, &IID_IPersist, &IID_IPersistStream, &IID_IPersistStreamInit,
    &IID_IPersistPropertyBag, &IID_IPersistStorage, &IID_IOleObject, &IID_IOleControl, &IID_IViewObject,
    &IID_IViewObject2, &IID_IOleWindow, &IID_IOleInPlaceObject, &IID_IOleInPlaceActiveObject, &IID_IQuickActivate,
};

// What containers and the system ask controls for and this one does not do.
// IMarshal and IExternalConnection above all: answering them would take over
// the system's marshaling.
const IID* const kRefused[] = {
    &IID_IMarshal, &IID_IExternalConnection, &IID_IStdMarshalInfo, &IID_INoMarshal, &IID_IClassFactory,
    &IID_IViewObjectEx, &IID_IOleInPlaceObjectWindowless, &IID_IPointerInactive, &IID_IRunnableObject,
    &IID_IDataObject, &IID_IOleCache, &IID_IPersistFile, &IID_IPersistMemory, &IID_IPersistPropertyBag2,
    &IID_ISpecifyPropertyPages, &IID_IPerPropertyBrowsing, &IID_IObjectWithSite, &IID_IObjectSafety,
    &IID_IConnectionPoint, &IID_IPropertyNotifySink, &ids().eventInterface, &ids().clsid, &IID_NULL,
};

TEST_F(Contract, EachInterfaceIsAnsweredOrRefusedAndAllShareOneIdentity) {
    ComRef<IUnknown> identity;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
    for (const IID* iid : kAnswered) {
        SCOPED_TRACE(nameOf(*iid));
        void* face = junk();
        ASSERT_EQ(object->QueryInterface(*iid, &face), S_OK);
        ASSERT_NE(face, nullptr);
        const ComRef<IUnknown> held = ComRef<IUnknown>::adopt(static_cast<IUnknown*>(face));
        // Every face leads to the one IUnknown, and back to every other face.
        ComRef<IUnknown> itsIdentity;
        ASSERT_EQ(held->QueryInterface(IID_IUnknown, itsIdentity.putVoid()), S_OK);
        EXPECT_EQ(itsIdentity.get(), identity.get());
        ComRef<IUnknown> back;
        EXPECT_EQ(held->QueryInterface(IID_IDispatch, back.putVoid()), S_OK);
        ComRef<IUnknown> same;
        EXPECT_EQ(held->QueryInterface(*iid, same.putVoid()), S_OK) << "a face answers for itself";
    }
    for (const IID* iid : kRefused) {
        SCOPED_TRACE(nameOf(*iid));
        void* face = junk();
        EXPECT_EQ(object->QueryInterface(*iid, &face), E_NOINTERFACE);
        EXPECT_EQ(face, nullptr) << "a refused query nulls its out-pointer";
        // The same through another face.
        face = junk();
        EXPECT_EQ(as<IOleObject>(IID_IOleObject)->QueryInterface(*iid, &face), E_NOINTERFACE);
        EXPECT_EQ(face, nullptr);
    }
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
}

// --- The enumerators -------------------------------------------------------------

template <class Item>
void release(Item& item);
template <>
void release(OLEVERB&) {}
template <>
void release(CONNECTDATA& c) {
    c.pUnk->Release();
}
template <>
void release(IConnectionPoint*& p) {
    p->Release();
}

// Next of 0, 1 and many, fetched null, Skip past the end (by as much as a
// count can say, which must not wrap), Reset and Clone, on an enumerator of
// count items.
template <class Enum, class Item>
void expectEnumeratorContract(Enum* e, ULONG count) {
    ASSERT_GE(count, 2u);
    std::vector<Item> items(count + 2);
    ULONG fetched = 99;
    EXPECT_EQ(e->Next(0, items.data(), &fetched), S_OK);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Next(1, items.data(), nullptr), S_OK) << "fetched may be null for one item";
    release(items[0]);
    fetched = 99;
    EXPECT_EQ(e->Next(2, items.data(), nullptr), E_POINTER) << "but not for more";
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(fetched, 0u);
    // The rest, and more than there is.
    EXPECT_EQ(e->Next(count + 2, items.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, count - 1);
    for (ULONG i = 0; i < fetched; ++i) release(items[i]);
    EXPECT_EQ(e->Next(1, items.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(count), S_OK);
    EXPECT_EQ(e->Skip(1), S_FALSE);
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(1), S_OK);
    EXPECT_EQ(e->Skip(0xFFFFFFFFu), S_FALSE);
    EXPECT_EQ(e->Next(1, items.data(), &fetched), S_FALSE) << "a skip past the end stays at the end";
    EXPECT_EQ(fetched, 0u);

    // A clone goes on from where its original stands, on its own.
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(1), S_OK);
    Enum* clone = static_cast<Enum*>(junk());
    EXPECT_EQ(e->Clone(nullptr), E_POINTER);
    ASSERT_EQ(e->Clone(&clone), S_OK);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Next(count, items.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, count - 1);
    for (ULONG i = 0; i < fetched; ++i) release(items[i]);
    EXPECT_EQ(e->Next(count, items.data(), &fetched), S_FALSE) << "the original has not moved";
    EXPECT_EQ(fetched, count - 1);
    for (ULONG i = 0; i < fetched; ++i) release(items[i]);
    clone->Release();
}

TEST_F(Contract, TheEnumeratorsOfVerbsPointsAndConnectionsKeepTheirContract) {
    {
        IEnumOLEVERB* verbs = static_cast<IEnumOLEVERB*>(junk());
        ASSERT_EQ(as<IOleObject>(IID_IOleObject)->EnumVerbs(&verbs), S_OK);
        expectEnumeratorContract<IEnumOLEVERB, OLEVERB>(verbs, 4);
        verbs->Release();
    }
    const ComRef<IConnectionPointContainer> container =
        as<IConnectionPointContainer>(IID_IConnectionPointContainer);
    {
        IEnumConnectionPoints* points = static_cast<IEnumConnectionPoints*>(junk());
        ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
        expectEnumeratorContract<IEnumConnectionPoints, IConnectionPoint*>(points, 2);
        points->Release();
    }
    ComRef<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(ids().eventInterface, point.put()), S_OK);
    std::vector<ComRef<IDispatch>> sinks;
    std::vector<DWORD> cookies;
    for (int i = 0; i < 3; ++i) {
        sinks.push_back(newControl());  // any IDispatch serves as a sink
        DWORD cookie = 0;
        ASSERT_EQ(point->Advise(sinks.back().get(), &cookie), S_OK);
        cookies.push_back(cookie);
    }
    {
        IEnumConnections* connections = static_cast<IEnumConnections*>(junk());
        ASSERT_EQ(point->EnumConnections(&connections), S_OK);
        expectEnumeratorContract<IEnumConnections, CONNECTDATA>(connections, 3);
        connections->Release();
    }
    for (DWORD cookie : cookies) EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

// --- The exports ---------------------------------------------------------------------

TEST_F(Contract, TheExportsRefuseBadArgumentsAndLeaveNothingBehind) {
    ComponentModule& module = componentModule();
    void* out = junk();
    EXPECT_EQ(module.getClassObject(ids().clsid, IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_EQ(module.getClassObject(IID_IDispatch, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    out = junk();
    EXPECT_EQ(module.getClassObject(ids().clsid, IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    const ComRef<IClassFactory> factory = classFactory();
    ASSERT_TRUE(factory);
    out = junk();
    EXPECT_EQ(factory->CreateInstance(object.get(), IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, nullptr), E_POINTER);
    out = junk();
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    out = junk();
    EXPECT_EQ(factory->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_EQ(module.install(TRUE, L"no such scope"), E_INVALIDARG);
}

// --- Out-parameters of calls that fail -------------------------------------------------

TEST_F(Contract, ACallThatFailsLeavesItsOutParameterEmpty) {
    Client control(object);
    // out by reference: read after the call, whatever order the arguments come in.
    const auto expectEmpty = [](HRESULT hr, HRESULT expected, void* const& out, const char* what) {
        EXPECT_EQ(hr, expected) << what;
        EXPECT_EQ(out, nullptr) << what;
    };
    void* out = junk();
    expectEmpty(object->GetTypeInfo(1, 0, reinterpret_cast<ITypeInfo**>(&out)), DISP_E_BADINDEX, out, "GetTypeInfo");
    out = junk();
    expectEmpty(as<IConnectionPointContainer>(IID_IConnectionPointContainer)
                    ->FindConnectionPoint(IID_IDispatch, reinterpret_cast<IConnectionPoint**>(&out)),
                CONNECT_E_NOCONNECTION, out, "FindConnectionPoint");
    const ComRef<IOleObject> ole = as<IOleObject>(IID_IOleObject);
    out = junk();
    expectEmpty(ole->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, reinterpret_cast<IMoniker**>(&out)),
                E_NOTIMPL, out, "GetMoniker");
    out = junk();
    expectEmpty(ole->GetClipboardData(0, reinterpret_cast<IDataObject**>(&out)), E_NOTIMPL, out,
                "GetClipboardData");
    out = junk();
    expectEmpty(ole->GetUserType(USERCLASSTYPE_FULL, reinterpret_cast<LPOLESTR*>(&out)), OLE_S_USEREG, out,
                "GetUserType");
    out = junk();
    expectEmpty(as<IOleWindow>(IID_IOleWindow)->GetWindow(reinterpret_cast<HWND*>(&out)), E_FAIL, out,
                "GetWindow while not active");
    GUID guid = ids().clsid;
    EXPECT_EQ(as<IProvideClassInfo2>(IID_IProvideClassInfo2)->GetGUID(99, &guid), E_INVALIDARG);
    EXPECT_TRUE(IsEqualGUID(guid, GUID_NULL));

    // A member that fails: through IDispatch the result stays empty ...
    control.putShort(L"PictureID", 25);
    VARIANT result;
    result.vt = VT_I4;
    result.lVal = 12345;
    EXPECT_EQ(control.invoke(L"Picture", DISPATCH_PROPERTYGET, {}, &result).scode,
              static_cast<SCODE>(0x800A0154));  // 340
    EXPECT_EQ(result.vt, VT_EMPTY);
    // ... and through the dual interface's slot the picture pointer is null.
    ComRef<IUnknown> dual = object.query<IUnknown>(ids().dualInterface);
    ASSERT_TRUE(dual);
    out = junk();
    VARIANT picture;
    VariantInit(&picture);
    picture.vt = VT_BYREF | VT_DISPATCH;
    picture.ppdispVal = reinterpret_cast<IDispatch**>(&out);
    VARIANTARG* args[] = {&picture};
    VARTYPE types[] = {VT_BYREF | VT_DISPATCH};
    VARIANT hr;
    VariantInit(&hr);
    std::size_t slot = 0;
    while (!(kMembers[slot].name == "Picture" && kMembers[slot].kind == MemberKind::PropertyGet)) ++slot;
    ASSERT_EQ(DispCallFunc(dual.get(), static_cast<ULONG_PTR>((7 + slot) * sizeof(void*)), CC_STDCALL, VT_ERROR, 1,
                           types, args, &hr),
              S_OK);
    EXPECT_EQ(hr.scode, static_cast<SCODE>(0x800A0154));
    EXPECT_EQ(out, nullptr);
    control.putShort(L"PictureID", 0);
}

// --- The trace, off --------------------------------------------------------------

// TAVRIX_TRACE is not set for this program: the calls write nothing.
TEST_F(Contract, WithoutTheTraceVariableTheComponentWritesNothing) {
    const DebugOutput output;
    Client control(object);
    control.putText(L"Filename", L"Z:\\no\\such\\file.mp3");
    control.call(L"Read");
    void* refused = nullptr;
    object->QueryInterface(IID_IMarshal, &refused);
    EXPECT_TRUE(output.lines().empty()) << output.lines().front();
}

}  // namespace
}  // namespace tavrix::test
